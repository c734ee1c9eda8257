#include "machine/LiveClock.h"

#include <algorithm>

namespace machine {

LiveClock::LiveClock() : start_(SteadyClock::now()) {}

Nanos LiveClock::wall() const {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(SteadyClock::now() - start_).count();
}

void LiveClock::catchUp(Nanos next) { now_ = std::max(now_, std::min(wall(), next)); }

void LiveClock::waitUntil(Nanos deadline) {
    sleepUntil(deadline);
    catchUp(deadline);
}

Nanos LiveClock::sleepUntil(Nanos deadline) {
    // kNever and other far deadlines would overflow the time point; an hour is "until woken".
    const Nanos farthest = wall() + 3600 * kSecond;
    if (deadline > farthest) deadline = farthest;
    std::unique_lock lock(mutex_);
    // A wait of a few microseconds (a DSP command byte's busy time) is watched, not slept: the
    // kernel's timer would end a sleep that short only tens of microseconds later, and going to
    // sleep and waking cost the thread more than the wait itself.
    if (deadline - wall() <= kLongestWatchedWait) {
        while (!wakePending_ && wall() < deadline) {
            lock.unlock();
            lock.lock();
        }
        wakePending_ = false;
        return wall();
    }
    const auto until = start_ + std::chrono::nanoseconds(deadline);
    woken_.wait_until(lock, until, [this] { return wakePending_; });
    wakePending_ = false;
    return wall();
}

void LiveClock::wake() {
    {
        std::lock_guard lock(mutex_);
        wakePending_ = true;
    }
    woken_.notify_one();
}

}  // namespace machine
