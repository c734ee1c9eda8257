// Opening a capture device again on a thread of its own: attempts an interval apart, devices
// given up closed before the next attempt, the opened one handed over once.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "host/FakeCaptureDevice.h"
#include "host/sources/DeviceReopener.h"

namespace host {
namespace {

using test::FakeCaptureDevice;
using test::keepUntil;

// For waits where the reopener's own thread does the work and the test only has to poll.
void idle() {}

TEST(DeviceReopener, TriesAtOnceThenNotBeforeTheIntervalHasPassed) {
    FakeCaptureDevice device;
    device.serverUp = false;
    // With an hour between attempts, a second one during the short sleep below can only mean that
    // the interval was ignored.
    DeviceReopener reopener(device, std::chrono::hours(1));
    reopener.want(10000);
    ASSERT_TRUE(keepUntil(idle, [&] { return reopener.attempts() == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(reopener.attempts(), 1);
    EXPECT_FALSE(reopener.take());
}

TEST(DeviceReopener, ClosesWhatWasGivenUpBeforeItOpensAndHandsTheDeviceOverOnce) {
    FakeCaptureDevice device;
    DeviceReopener reopener(device, std::chrono::milliseconds(1));
    // The fake notes whatever id it is told to close, so 7 need not have been opened.
    reopener.retire(7);
    reopener.want(10000);
    std::optional<DeviceReopener::Reopened> reopened;
    // take is polled because the open happens on another thread; the result is kept in reopened
    // since a second take gives nothing.
    ASSERT_TRUE(keepUntil([&] { reopened = reopener.take(); }, [&] { return reopened.has_value(); }));
    EXPECT_EQ(device.closedIds(), std::vector<std::uint32_t>{7});
    EXPECT_EQ(reopened->rate, 10000u);
    // The fake returns id 0 for a failed open.
    EXPECT_NE(reopened->opened.id, 0u);
    EXPECT_FALSE(reopener.take());
    // Long enough for many attempts at an interval of 1 ms, had the request stayed alive.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(reopener.attempts(), 1) << "nothing more is wanted";
}

TEST(DeviceReopener, ADeviceNobodyTookIsClosedWhenItGoes) {
    // Declared outside the block so that it outlives the reopener, whose destructor still closes a
    // device on it.
    FakeCaptureDevice device;
    {
        DeviceReopener reopener(device, std::chrono::milliseconds(1));
        reopener.want(10000);
        ASSERT_TRUE(keepUntil(idle, [&] { return reopener.attempts() == 1; }));
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // The fake numbers its devices from 1, so this is the one that was opened and never taken.
    EXPECT_EQ(device.closedIds(), std::vector<std::uint32_t>{1});
}

}  // namespace
}  // namespace host
