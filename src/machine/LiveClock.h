#pragma once
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "machine/Clock.h"

namespace machine {

// Machine time that follows the wall clock from poll point to poll point. Between them it moves
// only by the cost of bus accesses, as the virtual clock does, so a stall of the program's thread
// (a busy desktop) never shows up inside what the program measures. A poll point with nothing to
// do sleeps on a condition variable until its deadline or until the host wakes it (audio or input
// arrived), so a waiting program costs no CPU; a wait of a few microseconds is watched instead.
class LiveClock : public Clock {
public:
    LiveClock();

    Nanos now() const override { return now_; }
    void spend(Nanos cost) override { now_ += cost; }
    void spendEach(Nanos cost, std::size_t times) override { now_ += cost * static_cast<Nanos>(times); }
    void catchUp(Nanos next) override;
    void waitUntil(Nanos deadline) override;
    void wake() override;
    bool isVirtual() const override { return false; }

    // Real time since the clock started; machine time never runs ahead of it at a poll point
    // except by what bus accesses cost.
    Nanos wall() const;
    // Sleeps until the wall clock reaches the deadline or wake() is called, without moving
    // machine time; gives the wall time it woke at.
    Nanos sleepUntil(Nanos deadline) override;

    // Waits this short or shorter are watched on the wall clock instead of slept.
    static constexpr Nanos kLongestWatchedWait = 20 * kMicrosecond;

private:
    using SteadyClock = std::chrono::steady_clock;
    SteadyClock::time_point start_;
    Nanos now_ = 0;  // the program's thread only
    std::mutex mutex_;
    std::condition_variable woken_;
    bool wakePending_ = false;  // a wake() that came before the wait is not lost
};

}  // namespace machine
