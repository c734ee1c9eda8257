#include "ScreenTestRig.h"
#include "platform/MouseKit.h"

namespace screen_test {
namespace {

// The mouse kit's cursor and the primitives together. A bar's sti may let the mouse driver's
// handler run between two of its bytes, and the cursor is then drawn at once.
class CursorRig : public ScreenRig {
protected:
    void SetUp() override {
        ScreenRig::SetUp();
        primitives.FillBar(0, 0, 639, 479, 1);
        ASSERT_TRUE(kit.MousePresent());
        kit.InitMouseKit();
        ASSERT_TRUE(kit.MouseActive());
        moveTo(100, 100);
        ASSERT_TRUE(kit.cursorOnScreen());
    }
    void moveTo(int x, int y) {
        machine.mouse().hostMove(static_cast<int16_t>(x), static_cast<int16_t>(y));
        machine.poll();
    }
    bool barIntact(int x1, int y1, int x2, int y2, int colour) {
        const ScreenPixels s = screen();
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x)
                if (s.at(x, y) != colour) return false;
        return true;
    }

    platform::MouseKit kit{machine};
};

// The cursor moves elsewhere in the middle of the bar: the kit puts back the controller and the
// latches, so the rest of the bar is painted as if nothing had happened.
TEST_F(CursorRig, CursorDrawnInTheMiddleOfABarDoesNotSpoilIt) {
    machine.mouse().hostMove(450, 320);  // delivered at the bar's first sti
    primitives.FillBar(3, 0, 300, 200, 4);
    EXPECT_EQ(kit.MousePos().x, 450);
    EXPECT_TRUE(barIntact(3, 0, 300, 200, 4));
    EXPECT_TRUE(inNormalState(machine.vga()));
}

// Hidden by the caller, the cursor is not drawn while the bar covers it; shown again it sits on
// the bar, and moved away it leaves the bar whole.
TEST_F(CursorRig, HiddenCursorLeavesAnOverlappingBarWhole) {
    kit.HideCursor();
    machine.mouse().hostMove(110, 105);
    primitives.FillBar(50, 50, 200, 200, 4);
    EXPECT_FALSE(kit.cursorOnScreen());
    EXPECT_TRUE(barIntact(50, 50, 200, 200, 4));
    kit.ShowCursor();
    EXPECT_TRUE(kit.cursorOnScreen());
    EXPECT_FALSE(barIntact(50, 50, 200, 200, 4));
    moveTo(500, 400);
    EXPECT_TRUE(barIntact(50, 50, 200, 200, 4));
}

}  // namespace
}  // namespace screen_test
