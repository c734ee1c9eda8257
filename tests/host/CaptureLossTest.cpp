// The live capture when its device goes away and comes back: it paces nothing meanwhile, says
// so once, tries again in the background at most once an interval, and is back once the device
// opened again delivers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "host/FakeCaptureDevice.h"
#include "host/sources/LiveCapture.h"

namespace host {
namespace {

using test::FakeCaptureDevice;
using test::keepUntil;

constexpr unsigned kRate = 10309;
const CaptureTiming kQuick{std::chrono::milliseconds(5), std::chrono::milliseconds(20)};

struct CaptureRig {
    explicit CaptureRig(CaptureTiming timing = kQuick) {
        auto owned = std::make_unique<FakeCaptureDevice>();
        device = owned.get();
        capture = std::make_unique<LiveCapture>(std::move(owned), "the default device", timing);
    }
    std::size_t read(std::size_t n = 64) {
        buffer.resize(n);
        return capture->read(buffer.data(), n, kRate);
    }
    FakeCaptureDevice* device = nullptr;
    std::unique_ptr<LiveCapture> capture;
    std::vector<float> buffer;
};

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        lines.push_back(text.substr(at, end - at));
        if (end == std::string::npos) break;
        at = end + 1;
    }
    return lines;
}

TEST(LiveCapture, OpensAtOnceAtTheCardsRateAndIsPacedByTheHost) {
    CaptureRig rig;
    EXPECT_EQ(rig.read(0), 0u);
    EXPECT_TRUE(rig.capture->isOpen());
    EXPECT_EQ(rig.device->lastRate, kRate);
    EXPECT_TRUE(rig.capture->hostPaced());
    rig.device->deliver(10, 0.5f);
    EXPECT_EQ(rig.read(), 10u);
    EXPECT_EQ(rig.buffer[0], 0.5f);
}

TEST(LiveCapture, ADeviceThatGoesAwayPacesNothingAndIsTriedAgainInTheBackground) {
    CaptureRig rig;
    rig.read(0);
    ::testing::internal::CaptureStderr();
    rig.device->serverUp = false;
    ASSERT_TRUE(keepUntil([&] { rig.read(); }, [&] { return !rig.capture->hostPaced(); }));
    EXPECT_EQ(rig.read(), 0u);
    // Attempts go on, a retry interval apart, and nothing more is said.
    ASSERT_TRUE(keepUntil([&] { rig.read(); }, [&] { return rig.device->opens >= 4; }));
    EXPECT_FALSE(rig.capture->hostPaced());
    const auto lines = linesOf(::testing::internal::GetCapturedStderr());
    EXPECT_EQ(lines, std::vector<std::string>{
                         "koravel: audio capture from the default device lost: the device stopped; trying again"});
    EXPECT_EQ(rig.device->closedIds(), std::vector<std::uint32_t>{1}) << "the lost device is closed";
}

TEST(LiveCapture, ItIsBackOnceADeviceOpenedAgainDeliversAndHearsOnlyItsSound) {
    CaptureRig rig;
    rig.read(0);
    rig.device->deliver(10, 0.25f);  // heard before it went, never read
    rig.device->serverUp = false;
    ASSERT_TRUE(keepUntil([&] { rig.read(0); }, [&] { return !rig.capture->hostPaced(); }));
    ::testing::internal::CaptureStderr();
    rig.device->serverUp = true;
    // The device opened again on the reopener's thread counts once the machine's thread has taken it.
    ASSERT_TRUE(keepUntil([&] { rig.read(0); }, [&] { return rig.capture->isOpen(); }));
    // Open again, but a sound server that has just started may be slow to hand over sound: until
    // it does, the card stays on its own clock.
    EXPECT_FALSE(rig.capture->hostPaced());
    rig.device->deliver(5, -0.5f);
    EXPECT_EQ(rig.read(), 5u);
    EXPECT_TRUE(rig.capture->hostPaced());
    EXPECT_EQ(rig.buffer[0], -0.5f);
    EXPECT_EQ(linesOf(::testing::internal::GetCapturedStderr()),
              std::vector<std::string>{"koravel: audio capture from the default device is back"});
}

TEST(LiveCapture, AnOpenThatHangsDoesNotHoldUpTheMachinesThread) {
    CaptureRig rig;
    rig.read(0);
    ::testing::internal::CaptureStderr();
    rig.device->hangOpens = true;
    rig.device->serverUp = false;
    ASSERT_TRUE(keepUntil([&] { rig.read(); }, [&] { return rig.device->openHanging.load(); }));
    // Reads go on while the open hangs (one that waited for it would come back only once the
    // open gave up).
    for (int i = 0; i < 100; ++i) EXPECT_EQ(rig.read(), 0u);
    EXPECT_TRUE(rig.device->openHanging);
    rig.device->serverUp = true;
    rig.device->letOpensGo();
    ASSERT_TRUE(keepUntil([&] { rig.read(0); }, [&] { return rig.capture->isOpen(); }));
    ::testing::internal::GetCapturedStderr();
}

TEST(LiveCapture, ADeviceThatFailsAtTheStartIsSaidOnceAndOpenedLater) {
    CaptureRig rig;
    rig.device->serverUp = false;
    ::testing::internal::CaptureStderr();
    rig.read(0);
    EXPECT_FALSE(rig.capture->hostPaced());
    rig.device->serverUp = true;
    ASSERT_TRUE(keepUntil([&] { rig.read(0); }, [&] { return rig.capture->isOpen(); }));
    rig.device->deliver(3, 0.0f);
    rig.read();
    EXPECT_TRUE(rig.capture->hostPaced());
    EXPECT_EQ(linesOf(::testing::internal::GetCapturedStderr()),
              (std::vector<std::string>{
                  "koravel: audio capture from the default device failed: Connection refused; trying again",
                  "koravel: audio capture from the default device is open"}));
}

TEST(LiveCapture, ADeviceOpenedAgainAtARateNoLongerWantedIsClosedAndOpenedAtTheNewOne) {
    CaptureRig rig;
    rig.read(0);
    ::testing::internal::CaptureStderr();
    rig.device->serverUp = false;
    ASSERT_TRUE(keepUntil([&] { rig.read(0); }, [&] { return !rig.capture->hostPaced(); }));
    rig.device->serverUp = true;
    std::vector<float> out(8);
    // The card changes its rate while the device is away.
    ASSERT_TRUE(keepUntil([&] { rig.capture->read(out.data(), 0, 20000); },
                          [&] { return rig.capture->isOpen() && rig.capture->openRate() == 20000u; }));
    EXPECT_EQ(rig.device->lastRate, 20000u);
    EXPECT_EQ(rig.capture->openRate(), 20000u);
    ::testing::internal::GetCapturedStderr();
}

}  // namespace
}  // namespace host
