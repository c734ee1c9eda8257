#pragma once
#include <cstdint>
#include <limits>

namespace machine {

// Machine time in nanoseconds since the machine was switched on.
using Nanos = std::int64_t;
inline constexpr Nanos kNever = std::numeric_limits<Nanos>::max();
inline constexpr Nanos kMicrosecond = 1'000;
inline constexpr Nanos kMillisecond = 1'000'000;
inline constexpr Nanos kSecond = 1'000'000'000;

// The machine's sense of time. The live clock follows the wall clock and really waits; the
// virtual clock only moves when told to, so a test or a batch run costs no real time.
class Clock {
public:
    virtual ~Clock() = default;
    virtual Nanos now() const = 0;
    // The cost of one instruction that touches the bus: moves the virtual clock, nothing live.
    virtual void spend(Nanos cost) = 0;
    // A poll point with nothing to do before `deadline`: the virtual clock jumps there, the live
    // clock sleeps until then or until wake() is called from another thread.
    virtual void waitUntil(Nanos deadline) = 0;
    // Safe from any thread: host input or audio has arrived.
    virtual void wake() = 0;
    virtual bool isVirtual() const = 0;
};

}  // namespace machine
