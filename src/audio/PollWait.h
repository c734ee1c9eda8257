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

// Polls the machine until done() holds or `limit` of machine time has passed, and says which.
// done() is asked afresh before every poll point: it reads state an interrupt handler writes.
template <typename Predicate>
bool PollUntil(machine::Pc& machine, machine::Nanos limit, Predicate done) {
    const machine::Nanos start = machine.clock().now();
    while (!done()) {
        if (machine.clock().now() - start >= limit) return false;
        machine.poll();
    }
    return true;
}

// As PollUntil, for a wait that only a device's interrupt ends: done() reads nothing the timer's
// interrupt changes (see Pc::pollAwaitingDevice).
template <typename Predicate>
bool PollUntilDeviceInterrupt(machine::Pc& machine, machine::Nanos limit, Predicate done) {
    const machine::Nanos start = machine.clock().now();
    while (!done()) {
        if (machine.clock().now() - start >= limit) return false;
        machine.pollAwaitingDevice();
    }
    return true;
}

}  // namespace audio
