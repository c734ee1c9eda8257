#include <gtest/gtest.h>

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

TEST(LiveClock, FollowsTheWallClockAndIgnoresSpending) {
    LiveClock clock;
    const Nanos before = clock.now();
    clock.spend(3600 * kSecond);
    clock.waitUntil(before + kMillisecond);
    EXPECT_GE(clock.now(), before + kMillisecond);
    EXPECT_LT(clock.now(), before + 3600 * kSecond);
}

}  // namespace
}  // namespace machine
