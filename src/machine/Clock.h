#pragma once
#include <cstddef>
#include <cstdint>
#include <limits>

namespace machine {

// Machine time in nanoseconds since the machine was switched on.
using Nanos = std::int64_t;
inline constexpr Nanos kNever = std::numeric_limits<Nanos>::max();
inline constexpr Nanos kMicrosecond = 1'000;
inline constexpr Nanos kMillisecond = 1'000'000;
inline constexpr Nanos kSecond = 1'000'000'000;

// The machine's sense of time. It moves only by the cost of bus accesses and at poll points, so
// whatever the program measures between two poll points (a count read just after a tick) is
// seen at one machine time. The live clock follows the wall clock at its poll points and really
// waits; the virtual clock only moves when told to, so a test or a batch run costs no real time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanos now() const = 0;
    // The cost of one instruction that touches the bus.
    virtual void spend(Nanos cost) = 0;
    // The cost of `times` such instructions one after the other, as that many spend(cost) calls;
    // a clock that only adds them up may do it at once.
    virtual void spendEach(Nanos cost, std::size_t times) {
        for (std::size_t i = 0; i < times; ++i) spend(cost);
    }
    // A poll point: live machine time catches up with the wall clock, but never past `next`, the
    // machine's next due event. A host thread held up by the system thus delays the machine, and
    // every event still happens at its own machine time. The virtual clock stays where it is.
    virtual void catchUp(Nanos /*next*/) {}
    // A poll point with nothing to do before `deadline`: the virtual clock jumps there, the live
    // clock sleeps until then or until wake() is called from another thread, and catches up.
    virtual void waitUntil(Nanos deadline) = 0;
    // A poll point that may sleep past due events: the live clock sleeps until `deadline` or
    // until woken, without moving machine time, and gives the wall time at which it woke; the
    // poll points after it then catch up event by event. A clock without a wall does not sleep.
    virtual Nanos sleepUntil(Nanos /*deadline*/) { return now(); }
    // Safe from any thread: host input or audio has arrived.
    virtual void wake() = 0;
    virtual bool isVirtual() const = 0;
};

}  // namespace machine
