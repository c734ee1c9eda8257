#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "machine/LiveClock.h"
#include "machine/VirtualClock.h"

namespace machine {
namespace {

TEST(VirtualClock, MovesOnlyBySpendingAndWaitingAndNeverBack) {
    VirtualClock clock;
    EXPECT_EQ(clock.now(), 0);
    clock.spend(kMicrosecond);
    clock.waitUntil(kMillisecond);
    EXPECT_EQ(clock.now(), kMillisecond + 0);
    clock.waitUntil(10);
    EXPECT_EQ(clock.now(), kMillisecond);
    clock.wake();
    EXPECT_EQ(clock.now(), kMillisecond);
}

TEST(LiveClock, AWakeEndsTheWaitEvenIfItCameFirst) {
    LiveClock clock;
    clock.wake();
    clock.waitUntil(clock.now() + 3600 * kSecond);  // returns at once: the wake is pending
    std::thread host([&] { clock.wake(); });
    clock.waitUntil(kNever);  // returns when the host thread wakes it
    host.join();
    SUCCEED();
}

TEST(LiveClock, AShortWaitIsWatchedToItsDeadlineAndAWakeThatCameFirstEndsItAndIsUsedUp) {
    LiveClock clock;
    for (const Nanos length : {Nanos{1}, 3 * kMicrosecond, LiveClock::kLongestWatchedWait}) {
        const Nanos deadline = clock.wall() + length;
        EXPECT_GE(clock.sleepUntil(deadline), deadline) << length;
    }
    clock.wake();
    clock.sleepUntil(clock.wall() + 3600 * kSecond);  // returns at once: the wake is pending
    const Nanos deadline = clock.wall() + 3 * kMicrosecond;
    EXPECT_GE(clock.sleepUntil(deadline), deadline) << "the wake was used up by the first wait";
}

TEST(LiveClock, CatchesUpWithTheWallClockOnlyAtPollPointsAndNeverPastTheNextEvent) {
    LiveClock clock;
    // Between poll points only bus accesses move it, however long the thread is held up.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_EQ(clock.now(), 0);
    clock.spend(kMicrosecond);
    EXPECT_EQ(clock.now(), kMicrosecond);
    // A poll point after the stall goes on to the next due event, not to the wall clock.
    clock.catchUp(2 * kMillisecond);
    EXPECT_EQ(clock.now(), 2 * kMillisecond);
    // With nothing due it follows the wall clock; a deadline already passed does not move it back.
    clock.catchUp(kNever);
    const Nanos caughtUp = clock.now();
    EXPECT_GE(caughtUp, 5 * kMillisecond);
    EXPECT_LE(caughtUp, clock.wall());
    clock.catchUp(kMillisecond);
    EXPECT_EQ(clock.now(), caughtUp);
    // A wait ends at its deadline in machine time, even when the wall clock is past it.
    const Nanos deadline = clock.wall() + kMillisecond;
    clock.waitUntil(deadline);
    EXPECT_EQ(clock.now(), deadline);
}

}  // namespace
}  // namespace machine
