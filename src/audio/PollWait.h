#pragma once
#include "machine/Pc.h"

namespace audio {

// How long the program waits for hardware before it gives up. A DSP answers within
// microseconds, so a tenth of a second without an answer means it will not answer; a block of
// 1024 samples takes at most about 0.19 s even at the slowest rate, and the 8192-sample
// measurement transfer is read while it still runs, so a second without its end means the
// transfer is not coming.
inline constexpr machine::Nanos kDspWaitLimit = 100 * machine::kMillisecond;
inline constexpr machine::Nanos kBlockWaitLimit = machine::kSecond;

// What a waiting loop's poll points may let the machine do: wake for every timer tick, or, in a
// wait that only a device's interrupt ends and whose done() reads nothing the timer's interrupt
// changes, sleep past ticks and deliver them when it wakes (see Pc::pollAwaitingDevice).
enum class WaitFor { AnyInterrupt, DeviceInterrupt };

// Polls the machine until done() holds or `limit` of machine time has passed, and says which.
// done() is asked afresh before every poll point: it reads state an interrupt handler writes.
template <typename Predicate>
bool pollUntil(machine::Pc& machine, machine::Nanos limit, Predicate done, WaitFor waitFor = WaitFor::AnyInterrupt) {
    const machine::Nanos start = machine.clock().now();
    while (!done()) {
        if (machine.clock().now() - start >= limit) return false;
        if (waitFor == WaitFor::DeviceInterrupt)
            machine.pollAwaitingDevice();
        else
            machine.poll();
    }
    return true;
}

}  // namespace audio
