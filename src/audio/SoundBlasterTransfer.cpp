// The sampling half of SoundBlaster: rate, transfers, the hand-over and the capture interrupt.
#include <algorithm>

#include "audio/PollWait.h"
#include "audio/SampleConversion.h"
#include "audio/SoundBlaster.h"
#include "machine/Pc.h"

namespace audio {

namespace {
constexpr std::uint32_t kMicrosecondsPerSecond = 1'000'000;
// The time constant holds 256 - q, so q is at most 256 (3906 samples per second); below 16 the
// rate would not fit ActualRate's 16 bits.
constexpr std::uint32_t kSlowestDivisor = 256;
constexpr std::uint32_t kFastestDivisor = 16;
}  // namespace

void SoundBlaster::SbSetRate(std::uint16_t rate) {
    // Rates reach here already clamped to 5512..48000; one outside what the time constant can
    // express runs at the nearest end instead of wrapping it.
    const std::uint32_t q =
        rate == 0 ? kSlowestDivisor : std::clamp(kMicrosecondsPerSecond / rate, kFastestDivisor, kSlowestDivisor);
    actualRate_ = static_cast<std::uint16_t>(kMicrosecondsPerSecond / q);
    dsp_.readStatus();
    dsp_.Write(kDspSetTimeConstant);
    dsp_.Write(static_cast<std::uint8_t>(256 - q));
}

void SoundBlaster::SbStartBlock(std::uint16_t n) {
    n = std::clamp<std::uint16_t>(n, 1, DmaBuffer::kBytes);
    const auto last = static_cast<std::uint16_t>(n - 1);
    blockDone_.store(0, std::memory_order_relaxed);
    machine_.outb(dmaPorts_.singleMaskPort, dmaPorts_.maskValue);
    machine_.outb(dmaPorts_.clearFlipFlopPort, 0);
    machine_.outb(dmaPorts_.modePort, dmaPorts_.modeByte);
    machine_.outb(dmaPorts_.addressPort, 0);
    machine_.outb(dmaPorts_.addressPort, 0);
    machine_.outb(dmaPorts_.countPort, static_cast<std::uint8_t>(last & 0xFF));
    machine_.outb(dmaPorts_.countPort, static_cast<std::uint8_t>(last >> 8));
    machine_.outb(dmaPorts_.pagePort, buffer_.page());
    machine_.outb(dmaPorts_.singleMaskPort, dmaPorts_.unmaskValue);
    dsp_.Write(kDspInputSingleCycle8);
    dsp_.Write(static_cast<std::uint8_t>(last & 0xFF));
    dsp_.Write(static_cast<std::uint8_t>(last >> 8));
}

bool SoundBlaster::waitBlockDone() {
    return pollUntil(
        machine_, kBlockWaitLimit, [this] { return BlockDone(); }, WaitFor::DeviceInterrupt);
}

const std::uint8_t* SoundBlaster::bufferBytes() const {
    return machine_.memory().data() + machine::Memory::physical(buffer_.segment(), 0);
}

bool SoundBlaster::SbGetBlock(std::int16_t* dest, std::uint16_t n, std::uint16_t next) {
    n = std::clamp<std::uint16_t>(static_cast<std::uint16_t>(n & ~1u), 2, DmaBuffer::kBytes);
    const bool captured = waitBlockDone();
    if (captured) {
        convertSamples(bufferBytes(), dest, n, zeroLevel_);
    } else {
        // No block came: the main loop goes on with silence, and the card gets a fresh start.
        // The old transfer is halted first, or the DSP would go on with it into the channel
        // reprogrammed for the new one and leave that one a byte short.
        std::fill(dest, dest + n, std::int16_t{0});
        SbStopDma();
    }
    SbStartBlock(next);
    return captured;
}

void SoundBlaster::SbStopDma() {
    machine_.outb(dmaPorts_.singleMaskPort, dmaPorts_.maskValue);
    machine_.outb(dmaPorts_.clearFlipFlopPort, 0);
    dsp_.Write(kDspHaltDma8);
}

void SoundBlaster::onCaptureInterrupt() {
    // Acknowledge the DSP, end the interrupt (master first), then tell the program. The
    // previous handler is not called: the line is the card's alone.
    machine_.inb(static_cast<std::uint16_t>(card_.basePort + kDspReadStatusPort));
    machine_.outb(kMasterPicCommand, kEndOfInterrupt);
    if (card_.irqLine > 7) machine_.outb(kSlavePicCommand, kEndOfInterrupt);
    blockDone_.store(1, std::memory_order_relaxed);
}

void SoundBlaster::captureFirstBlock() {
    // ActualRate still holds its initial 10000 here.
    SbSetRate(actualRate_);
    unmaskIrq();
    SbStartBlock(kBlockSamples);
    // Without a first block there is nothing to measure: the level stays at 128.
    if (waitBlockDone()) zeroLevel_ = silenceLevel(bufferBytes());
}

}  // namespace audio
