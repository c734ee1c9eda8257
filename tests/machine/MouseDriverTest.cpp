#include "machine/MouseDriver.h"

#include <gtest/gtest.h>

#include <vector>

namespace machine {
namespace {

struct Call {
    std::uint16_t events, buttons;
    std::int16_t x, y;
    bool operator==(const Call&) const = default;
};

TEST(MouseDriver, AbsentDriverAnswersNotInstalled) {
    MouseDriver mouse(false);
    EXPECT_FALSE(mouse.reset());
    EXPECT_EQ(mouse.buttonCount(), 0u);
    mouse.hostMove(10, 10);
    EXPECT_FALSE(mouse.hasPending());
}

TEST(MouseDriver, ResetCentresAndLimitsToTheScreen) {
    MouseDriver mouse;
    ASSERT_TRUE(mouse.reset());
    EXPECT_EQ(mouse.buttonCount(), 2u);
    EXPECT_EQ(mouse.x(), 320);
    EXPECT_EQ(mouse.y(), 240);
    mouse.setPosition(1000, -5);
    EXPECT_EQ(mouse.x(), 639);
    EXPECT_EQ(mouse.y(), 0);
}

TEST(MouseDriver, HostInputWaitsForThePollPointAndCallsTheHandlerByMask) {
    MouseDriver mouse;
    mouse.reset();
    std::vector<Call> calls;
    mouse.setEventHandler(MouseDriver::kMoved | MouseDriver::kLeftDown | MouseDriver::kLeftUp,
                          [&](std::uint16_t e, std::uint16_t b, std::int16_t x, std::int16_t y) {
                              calls.push_back({e, b, x, y});
                          });
    mouse.hostMove(100, 200);
    mouse.hostButton(0, true);
    mouse.hostButton(1, true);  // right: not in the mask, but its state is kept
    mouse.hostButton(0, true);  // no change: no event
    mouse.hostMove(100, 200);   // no change: no event
    mouse.hostButton(0, false);
    mouse.hostMove(700, 500);  // held at the limits
    EXPECT_EQ(mouse.x(), 320);
    EXPECT_TRUE(calls.empty());
    mouse.deliverPending();
    const std::vector<Call> expected = {
        {MouseDriver::kMoved, 0, 100, 200},
        {MouseDriver::kLeftDown, 1, 100, 200},
        {MouseDriver::kLeftUp, 2, 100, 200},
        {MouseDriver::kMoved, 2, 639, 479},
    };
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(mouse.buttons(), MouseDriver::kRightButton);
}

TEST(MouseDriver, LimitsHoldThePointerAndMayBeGivenReversed) {
    MouseDriver mouse;
    mouse.reset();
    mouse.setHorizontalLimits(100, 10);
    mouse.setVerticalLimits(50, 60);
    EXPECT_EQ(mouse.x(), 100);
    EXPECT_EQ(mouse.y(), 60);
    mouse.hostMove(0, 0);
    mouse.deliverPending();
    EXPECT_EQ(mouse.x(), 10);
    EXPECT_EQ(mouse.y(), 50);
    mouse.reset();
    mouse.setPosition(639, 479);
    EXPECT_EQ(mouse.x(), 639);
}

}  // namespace
}  // namespace machine
