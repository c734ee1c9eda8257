#pragma once
#include <cstdint>

namespace machine {
class Pc;
}

namespace audio {

struct ClockTime {
    std::uint16_t hours = 0;
    std::uint16_t minutes = 0;
    std::uint16_t seconds = 0;
    std::uint16_t hundredths = 0;

    friend bool operator==(const ClockTime&, const ClockTime&) = default;
};

// The interval timer and the BIOS tick counter: channel 0 as a rate generator while the program
// runs (the tick stays 18.2065 per second), waits of whole ticks, and the time of day.
class SystemTimer {
public:
    static constexpr double kTicksPerSecond = 18.2065;

    explicit SystemTimer(machine::Pc& machine);

    // Installs TimerDone in the exit chain, then channel 0 in mode 2 with count 65536.
    void TimerInit();
    // The exit step: channel 0 back in mode 3 with count 65536.
    void TimerDone();

    // n times: waits until the low word of the tick counter changes. The first change can come
    // after any part of a tick, so this lasts between n - 1 and n tick periods.
    void WaitTicks(std::uint16_t n);
    // The time of day from the tick counter.
    ClockTime TickTime() const;
    static ClockTime tickTimeAt(std::uint32_t ticks);

    std::uint32_t ticks() const;

private:
    std::uint16_t tickLowWord() const;

    machine::Pc& machine_;
};

}  // namespace audio
