#pragma once
#include <cstdint>

namespace machine {
class Pc;
}

namespace audio {

class SoundBlaster;
class SystemTimer;

// Measures the rate the card really samples at against the BIOS tick: the samples one
// transfer moves in a whole number of ticks that starts on a tick boundary.
class RateCalibration {
public:
    static constexpr std::uint16_t kInitialTicks = 12;

    RateCalibration(machine::Pc& machine, SoundBlaster& card, SystemTimer& timer);

    // Programs the card for `rate` (which sets its ActualRate), measures, and returns the
    // measured rate, which start-up stores in EffectiveRate. Leaves the card idle with the
    // measurement transfer in its buffer.
    double SbMeasureRate(std::uint16_t rate);

    // The measurement length in ticks, kept between measurements.
    std::uint16_t MeasureTicks() const { return ticks_; }

    // The length for a card running at actualRate: as many ticks as keep the 8192-sample
    // transfer running until the count is read, from the rate the card really runs at, which
    // can be up to 4 % above the one asked for. At 12000 and below the kept value stays.
    static std::uint16_t ticksFor(std::uint16_t actualRate, std::uint16_t kept);
    // Samples per second from the count register read after `ticks` ticks: the bytes the
    // transfer moved in that time.
    static double effectiveRateFrom(std::uint16_t count, std::uint16_t ticks);

private:
    machine::Pc& machine_;
    SoundBlaster& card_;
    SystemTimer& timer_;
    std::uint16_t ticks_ = kInitialTicks;
};

}  // namespace audio
