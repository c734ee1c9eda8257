#pragma once
#include <atomic>
#include <cstdint>

#include "audio/DmaBuffer.h"
#include "audio/DmaPortSet.h"
#include "audio/DspPort.h"
#include "audio/SbCard.h"
#include "machine/InterruptHandler.h"

namespace machine {
class Pc;
}

namespace audio {

// The sound card as the program drives it: detection and configuration, then 8-bit mono input
// by single-cycle DMA into one buffer on a 64 KB boundary, one block per transfer, with the
// card's end-of-transfer interrupt.
//
// The capture interrupt handler shares exactly one byte with the program, BlockDone: the
// program writes 0 just before it programs a transfer, the handler writes 1 at its end, and
// every wait reads it afresh at each poll point. Every wait is bounded in machine time, so a
// card that stops answering, or a DMA channel that is not the card's, cannot stall the program.
//
// SbOpen installs SbClose in the machine's exit chain and the capture handler on the card's
// vector, both holding this object: it must live until the exit chain has run.
class SoundBlaster {
public:
    static constexpr std::uint16_t kBlockSamples = 1024;
    static constexpr std::uint16_t kInitialRate = 10000;
    static constexpr std::uint8_t kInitialZeroLevel = 128;

    explicit SoundBlaster(machine::Pc& machine);
    SoundBlaster(const SoundBlaster&) = delete;
    SoundBlaster& operator=(const SoundBlaster&) = delete;

    // Start-up: finds the card ("BLASTER" first, else the port scan 220h, 210h, 230h, 240h,
    // 250h, 260h), allocates the buffer, installs the handler and captures the first block,
    // which sets ZeroLevel. Without a card it prints "SoundBlaster is not detected.", without
    // memory "Not enough memory", and ends the program with exit code 1.
    void SbOpen();
    // Reads "BLASTER" into the card record; true when at least one of A, I, D, H was given.
    bool SbReadBlaster();
    // Checks the card at the current base port: reset, identify, version above 1.01, IRQ.
    bool SbProbe();
    bool SbResetDsp();
    bool SbDetectIrq();
    void SbMixerWrite(std::uint8_t reg, std::uint8_t value);
    // The recording set-up for cards with a mixer (DSP 3.00 and up): microphone input.
    void SbSetupMixer();

    // Programs the time constant for `rate` and sets ActualRate; starts nothing.
    void SbSetRate(std::uint16_t rate);
    // Starts one transfer of n bytes (at most the buffer's 8192) into the start of the buffer.
    void SbStartBlock(std::uint16_t n);
    // The frame cycle's hand-over: waits for the running transfer, converts its first n bytes
    // (n even, 2..8192) into dest and starts the next transfer at once. If no block came within
    // a second, dest is silence (all 0) and the transfer is halted and started afresh; the result
    // is then false.
    bool SbGetBlock(std::int16_t* dest, std::uint16_t n) { return SbGetBlock(dest, n, n); }
    // The same, with a next transfer of `next` bytes (at most the buffer's 8192): the frames of
    // an analysis step hand over a step's samples at a time after a first whole block.
    bool SbGetBlock(std::int16_t* dest, std::uint16_t n, std::uint16_t next);
    void SbStopDma();
    // The exit step: only for a card that SbOpen completed. Waits for the running block, stops
    // the card, resets the DSP, frees the buffer, masks the IRQ and restores the vector.
    void SbClose();

    const SbCard& Card() const { return card_; }
    std::uint16_t ActualRate() const { return actualRate_; }
    std::uint8_t ZeroLevel() const { return zeroLevel_; }
    bool SbOpened() const { return opened_; }
    bool BlockDone() const { return blockDone_.load(std::memory_order_relaxed) != 0; }
    const DmaPortSet& dmaPorts() const { return dmaPorts_; }
    const DmaBuffer& buffer() const { return buffer_; }
    DspPort& dsp() { return dsp_; }

    // Waits, bounded, until the running transfer has ended; false when it did not.
    bool waitBlockDone();

private:
    bool probeCandidates();
    void unmaskIrq();
    void maskIrq();
    void captureFirstBlock();
    void onCaptureInterrupt();
    const std::uint8_t* bufferBytes() const;

    machine::Pc& machine_;
    SbCard card_;
    DspPort dsp_;
    DmaPortSet dmaPorts_;
    DmaBuffer buffer_;
    std::atomic<std::uint8_t> blockDone_{1};
    std::uint8_t zeroLevel_ = kInitialZeroLevel;
    std::uint16_t actualRate_ = kInitialRate;
    machine::InterruptHandler savedVector_;
    bool opened_ = false;
};

}  // namespace audio
