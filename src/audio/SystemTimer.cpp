#include "audio/SystemTimer.h"

#include "audio/PollWait.h"
#include "machine/Pc.h"

namespace audio {

namespace {
constexpr std::uint16_t kControlPort = 0x43;
constexpr std::uint16_t kCounter0Port = 0x40;
// Channel 0, low byte then high byte, binary count; mode 2 (rate generator) or 3 (square wave).
constexpr std::uint8_t kChannel0RateGenerator = 0x34;
constexpr std::uint8_t kChannel0SquareWave = 0x36;
constexpr std::uint64_t kInputHz = 1'193'180;
constexpr std::uint64_t kClocksPerHundredth = 11'932;
// A tick comes every 55 ms; a counter that has not moved for a second has stopped, and waiting
// on would hang the program.
constexpr machine::Nanos kTickWaitLimit = machine::kSecond;
}  // namespace

SystemTimer::SystemTimer(machine::Pc& machine) : machine_(machine) {}

void SystemTimer::TimerInit() {
    machine_.dos().exitChain().install([this] { TimerDone(); });
    machine_.outb(kControlPort, kChannel0RateGenerator);
    machine_.outb(kCounter0Port, 0x00);
    machine_.outb(kCounter0Port, 0x00);
}

void SystemTimer::TimerDone() {
    machine_.outb(kControlPort, kChannel0SquareWave);
    machine_.outb(kCounter0Port, 0x00);
    machine_.outb(kCounter0Port, 0x00);
}

std::uint16_t SystemTimer::tickLowWord() const {
    return machine_.peekw(machine::Bios::kDataSegment, machine::Bios::kTickCounterOffset);
}

std::uint32_t SystemTimer::ticks() const {
    return machine_.peekd(machine::Bios::kDataSegment, machine::Bios::kTickCounterOffset);
}

void SystemTimer::WaitTicks(std::uint16_t n) {
    for (std::uint16_t i = 0; i < n; ++i) {
        const std::uint16_t start = tickLowWord();
        pollUntil(machine_, kTickWaitLimit, [&] { return tickLowWord() != start; });
    }
}

ClockTime SystemTimer::tickTimeAt(std::uint32_t ticks) {
    const std::uint64_t clocks = std::uint64_t{ticks} * 65536;
    const std::uint64_t totalSeconds = clocks / kInputHz;
    const std::uint64_t rest = clocks % kInputHz;
    ClockTime time;
    time.hours = static_cast<std::uint16_t>(totalSeconds / 3600);
    time.minutes = static_cast<std::uint16_t>(totalSeconds % 3600 / 60);
    time.seconds = static_cast<std::uint16_t>(totalSeconds % 3600 % 60);
    time.hundredths = static_cast<std::uint16_t>(rest / kClocksPerHundredth);
    return time;
}

ClockTime SystemTimer::TickTime() const { return tickTimeAt(ticks()); }

}  // namespace audio
