#include "audio/RateCalibration.h"

#include "audio/SoundBlaster.h"
#include "audio/SystemTimer.h"
#include "machine/Pc.h"

namespace audio {

namespace {
constexpr std::uint16_t kMeasureBytes = DmaBuffer::kBytes;
constexpr std::uint16_t kShortestRateForKeptTicks = 12000;
constexpr long double kSamplesTimesTicksPerSecond = 149094.4L;  // 8192 x 18.2
constexpr long double kTicksPerSecond = 18.2065L;
constexpr std::uint16_t kTransferFinished = 0xFFFF;
}  // namespace

RateCalibration::RateCalibration(machine::Pc& machine, SoundBlaster& card, SystemTimer& timer)
    : machine_(machine), card_(card), timer_(timer) {}

std::uint16_t RateCalibration::ticksFor(std::uint16_t actualRate, std::uint16_t kept) {
    if (actualRate <= kShortestRateForKeptTicks) return kept;
    return static_cast<std::uint16_t>(kSamplesTimesTicksPerSecond / actualRate);
}

double RateCalibration::effectiveRateFrom(std::uint16_t count, std::uint16_t ticks) {
    // The channel was programmed for 8192 bytes, so after k of them its count reads 8191 - k;
    // a finished transfer reads FFFFh, all 8192.
    const auto samples = static_cast<std::uint16_t>(kMeasureBytes - 1 - count);
    return static_cast<double>(samples * kTicksPerSecond / ticks);
}

double RateCalibration::SbMeasureRate(std::uint16_t rate) {
    card_.SbSetRate(rate);
    ticks_ = ticksFor(card_.ActualRate(), ticks_);
    // Start just after a tick boundary.
    timer_.WaitTicks(2);
    card_.SbStartBlock(kMeasureBytes);
    timer_.WaitTicks(ticks_);

    const DmaPortSet& ports = card_.dmaPorts();
    const std::uint8_t low = machine_.inb(ports.countPort);
    const std::uint8_t high = machine_.inb(ports.countPort);
    const auto count = static_cast<std::uint16_t>(low | high << 8);
    if (count == kTransferFinished) card_.dsp().readStatus();
    card_.waitBlockDone();
    return effectiveRateFrom(count, ticks_);
}

}  // namespace audio
