#pragma once
#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "machine/AudioSource.h"
#include "machine/Clock.h"
#include "machine/DmaChannel.h"
#include "machine/IoBus.h"
#include "machine/IrqLine.h"
#include "machine/SoundCardConfig.h"
#include "machine/TimedDevice.h"

namespace machine {

// A Sound Blaster compatible card: the DSP (reset, identify, version, time constant, 8-bit
// single-cycle ADC input by DMA, halt, forced interrupt) and the mixer's register file.
//
// Ports, relative to the base: +04h mixer index, +05h mixer data, +06h DSP reset, +0Ah read data,
// +0Ch write command / write status (bit 7 busy), +0Eh read status (bit 7 data waiting; reading
// it acknowledges the 8-bit interrupt).
//
// The ADC turns each source sample x (-1..1) into u8 = clamp(round(x * 128) + 128, 0, 255), so
// silence (and an ended source) is 128. It reads its source only while a transfer runs.
//
// Timing of a transfer of n bytes started at t0 (clock-paced source): byte k is sampled at
// t0 + k / rate and the interrupt is raised at t0 + n / rate. If the DMA channel refuses a byte
// (masked, or past terminal count) the card holds that byte and waits for the channel, as the real
// card would: no further samples are taken and no interrupt is raised until the channel accepts.
// With a host-paced source the card moves samples as they arrive and never schedules an event.
class SoundCard : public TimedDevice {
public:
    SoundCard(IoBus& bus, Clock& clock, const SoundCardConfig& config, IrqLine& irq,
              DmaChannel& dma);
    ~SoundCard() override;
    SoundCard(const SoundCard&) = delete;
    SoundCard& operator=(const SoundCard&) = delete;

    // nullptr means silence.
    void setSource(AudioSource* source);

    void advanceTo(Nanos now) override;
    Nanos nextEventAt() const override;

    // State for tests and for the machine's wiring.
    const SoundCardConfig& config() const { return config_; }
    unsigned sampleRate() const { return rate_; }        // from the last time constant
    bool transferring() const { return transfer_.active; }
    bool interruptPending() const { return irqPending_; }
    std::uint64_t bytesMoved() const { return bytesMoved_; }  // since the card was built
    std::uint8_t mixerRegister(std::uint8_t index) const { return mixer_[index]; }

    static constexpr Nanos kBusyAfterWrite = 3 * kMicrosecond;

private:
    enum class Command : std::uint8_t { None, Complement, TimeConstant, InputSingleCycle };

    struct Transfer {
        bool active = false;
        Nanos start = 0;
        std::uint32_t length = 0;      // bytes in the block
        std::uint32_t moved = 0;       // bytes accepted by the DMA channel
        bool holding = false;          // a sampled byte waits for the channel
        std::uint8_t heldByte = 128;
        unsigned rate = 0;
    };

    std::uint8_t read(std::uint16_t port);
    void write(std::uint16_t port, std::uint8_t value);

    void resetDsp();
    void resetMixer();
    void startCommand(std::uint8_t command);
    void takeArgument(std::uint8_t value);
    void answer(std::uint8_t value);
    void raiseInterrupt();
    void startInput(std::uint32_t length);
    void halt();

    Nanos sampleTime(std::uint32_t k) const;
    void moveDueBytes(std::uint32_t due);
    void moveHostPaced();
    bool offer(std::uint8_t byte);
    void finishIfDone();
    std::size_t pull(std::size_t n);

    IoBus& bus_;
    Clock& clock_;
    SoundCardConfig config_;
    IrqLine& irq_;
    DmaChannel& dma_;
    AudioSource* source_ = nullptr;

    // DSP
    bool resetLine_ = false;
    std::deque<std::uint8_t> output_;  // bytes the program can read at +0Ah
    Command command_ = Command::None;
    std::uint8_t commandByte_ = 0;
    std::array<std::uint8_t, 2> args_{};
    std::size_t argsWanted_ = 0;
    std::size_t argsHave_ = 0;
    Nanos busyUntil_ = 0;
    unsigned rate_ = 0;
    bool irqPending_ = false;
    Transfer transfer_;
    std::uint64_t bytesMoved_ = 0;

    // Mixer
    std::uint8_t mixerIndex_ = 0;
    std::array<std::uint8_t, 256> mixer_{};

    std::vector<float> samples_;  // chunk buffer for pulling the source
};

}  // namespace machine
