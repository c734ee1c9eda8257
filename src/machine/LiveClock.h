#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "machine/Clock.h"

namespace machine {

// Machine time that follows the wall clock. A poll point with nothing to do sleeps on a condition
// variable until its deadline or until the host wakes it (audio or input arrived), so a waiting
// program costs no CPU.
class LiveClock : public Clock {
public:
    LiveClock();

    Nanos now() const override;
    // The real CPU pays for bus accesses in real time; nothing to add.
    void spend(Nanos) override {}
    void waitUntil(Nanos deadline) override;
    void wake() override;
    bool isVirtual() const override { return false; }

private:
    using SteadyClock = std::chrono::steady_clock;
    SteadyClock::time_point start_;
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakePending_ = false;  // a wake() that came before the wait is not lost
};

}  // namespace machine
