#include "views/ViewBase.h"

#include <gtest/gtest.h>

#include "app/ShellRig.h"
#include "views/Layout.h"

namespace {

using namespace views;
using platform::makeRect;

// A window that counts what is asked of it.
class CountingWindow : public ViewBase {
public:
    using ViewBase::ViewBase;
    void Draw() override {
        ViewBase::Draw();
        ++draws;
    }
    void Update() override {
        prepareToDraw();
        hiddenDuringUpdate = !kit.mouse.cursorOnScreen();
        finishDrawing();
    }
    int draws = 0;
    bool hiddenDuringUpdate = false;
};

class ViewBaseTest : public shell_test::ShellRig {
protected:
    platform::Rect mainRect = MainRectAtStart;
};

TEST_F(ViewBaseTest, AWindowStartsAtItsPlaceInTheOwnerWithNoData) {
    const auto window = makeWindow<CountingWindow>(kit, mainRect, ViewRelBounds, uint8_t{15}, uint8_t{10});
    EXPECT_EQ(&window->owner, &mainRect);
    EXPECT_EQ(window->ownerSeen, mainRect);
    EXPECT_EQ(window->relBounds, ViewRelBounds);
    EXPECT_EQ(window->bounds, makeRect(170, 162, 532, 263));
    EXPECT_EQ(window->fillColour, 15);
    EXPECT_EQ(window->traceColour, 10);
    EXPECT_EQ(window->bufferSize, 0);
    EXPECT_EQ(window->count, 0);
    EXPECT_EQ(window->data, nullptr);
}

TEST_F(ViewBaseTest, MakeWindowLetsTheFinishedWindowDrawOnce) {
    const auto window = makeWindow<CountingWindow>(kit, mainRect, NoteStaffRelBounds, uint8_t{15}, uint8_t{5});
    EXPECT_EQ(window->draws, 1);
}

TEST_F(ViewBaseTest, BoundsStayUntilTheWindowDrawsAndThenFollowTheOwner) {
    CountingWindow window(kit, mainRect, CentsMeterRelBounds, 5, 5);
    mainRect.move(-108, 122);
    EXPECT_EQ(window.bounds, makeRect(134, 290, 258, 303));  // stale until it draws
    window.Draw();
    EXPECT_EQ(window.ownerSeen, mainRect);
    EXPECT_EQ(window.bounds, makeRect(26, 412, 150, 425));
    mainRect.move(10, 0);
    window.Update();
    EXPECT_EQ(window.bounds, makeRect(36, 412, 160, 425));
}

TEST_F(ViewBaseTest, UpdateHidesTheCursorOnlyWhereItOverlapsTheWindow) {
    CountingWindow window(kit, mainRect, ViewRelBounds, 15, 10);
    struct Case {
        int x, y;
        bool hidden;
    };
    const Case cases[] = {{300, 200, true}, {20, 20, false}, {168, 160, true}, {600, 400, false}};
    startMouse(20, 20);
    for (const Case& c : cases) {
        moveMouse(c.x, c.y);
        window.Update();
        EXPECT_EQ(window.hiddenDuringUpdate, c.hidden) << c.x << "," << c.y;
        EXPECT_TRUE(mouse.cursorOnScreen());
        EXPECT_EQ(mouse.cursorLevel(), 0);
    }
}

TEST_F(ViewBaseTest, WithoutTheMouseKitTheCursorIsLeftAlone) {
    CountingWindow window(kit, mainRect, ViewRelBounds, 15, 10);
    window.Update();
    EXPECT_EQ(mouse.cursorLevel(), 0);
}

TEST_F(ViewBaseTest, ADataBufferIsOwnedAndZeroed) {
    CountingWindow window(kit, mainRect, ViewRelBounds, 15, 10);
    window.allocateData(720);
    ASSERT_NE(window.data, nullptr);
    EXPECT_EQ(window.bufferSize, 720);
    EXPECT_EQ(window.data[0], 0);
    EXPECT_EQ(window.data[719], 0);
    window.allocateData(0);
    EXPECT_EQ(window.data, nullptr);
    EXPECT_EQ(window.bufferSize, 0);
}

}  // namespace
