#include "app/WindowDrag.h"

#include <gtest/gtest.h>

#include "ShellRig.h"
#include "app/Background.h"
#include "app/MainWindow.h"
#include "platform/CursorShapes.h"
#include "views/Layout.h"
#include "views/ViewBase.h"

namespace {

using namespace app;
using namespace views;
using platform::makeRect;
using platform::Rect;
using shell_test::desktopAt;
using shell_test::Picture;

class WindowDragTest : public shell_test::ShellRig {
protected:
    void SetUp() override {
        ShellRig::SetUp();
        fillBackground(library, 0, 0, 639, 479);
    }
    // What one step of r by (dx, dy) must leave: r's old pixels at their new place, the pattern
    // where r was and is no more, everything else as it was.
    void expectMoved(const Picture& before, const Rect& old, int dx, int dy) {
        const Picture after = picture();
        Rect moved = old;
        moved.move(dx, dy);
        auto inside = [](const Rect& r, int x, int y) { return r.x1 <= x && x <= r.x2 && r.y1 <= y && y <= r.y2; };
        for (int y = 0; y < shell_test::kHeight; ++y)
            for (int x = 0; x < shell_test::kWidth; ++x) {
                int expected = before.at(x, y);
                if (inside(moved, x, y))
                    expected = before.at(x - dx, y - dy);
                else if (inside(old, x, y))
                    expected = desktopAt(x, y);
                ASSERT_EQ(after.at(x, y), expected) << x << "," << y;
            }
    }

    bool retraceAtCopy = false;
};

TEST_F(WindowDragTest, StepsAreCutAtTheScreenEdges) {
    struct Case {
        int dx, dy;
        int wantDx, wantDy;
        Rect after;
    };
    const Case cases[] = {
        {-200, 0, -108, 0, makeRect(0, 120, 444, 357)},
        {0, 500, 0, 122, makeRect(108, 242, 552, 479)},
        {100, -200, 87, -120, makeRect(195, 0, 639, 237)},
        {-5, 3, -5, 3, makeRect(103, 123, 547, 360)},
    };
    for (const Case& c : cases) {
        Rect r = MainRectAtStart;
        int dx = c.dx, dy = c.dy;
        moveWindow(kit, dx, dy, r);
        EXPECT_EQ(dx, c.wantDx);
        EXPECT_EQ(dy, c.wantDy);
        EXPECT_EQ(r, c.after);
    }
}

TEST_F(WindowDragTest, AWindowAtAnEdgeDoesNotMoveFurther) {
    Rect r = makeRect(0, 242, 444, 479);
    int dx = -3, dy = 4;
    moveWindow(kit, dx, dy, r);
    EXPECT_EQ(dx, 0);
    EXPECT_EQ(dy, 0);
    EXPECT_EQ(r, makeRect(0, 242, 444, 479));
}

TEST_F(WindowDragTest, AStepOfNothingPaintsNothing) {
    paintMarks(108, 120, 552, 357);
    const Picture before = picture();
    Rect r = MainRectAtStart;
    int dx = 0, dy = 0;
    const machine::Nanos start = machine.clock().now();
    moveWindow(kit, dx, dy, r);
    EXPECT_EQ(picture(), before);
    EXPECT_EQ(r, MainRectAtStart);
    EXPECT_LT(machine.clock().now() - start, machine::kMillisecond);  // no wait for the retrace
}

TEST_F(WindowDragTest, StepsCopyThePixelsAndRepaintWhatIsUncovered) {
    struct Case {
        Rect r;
        int dx, dy;
    };
    const Case cases[] = {
        {MainRectAtStart, -5, 3},  // the right 5 columns, then the top 3 rows of the rest
        {MainRectAtStart, 3, 2},
        {MainRectAtStart, 7, -4},
        {MainRectAtStart, 0, -6},
        {MainRectAtStart, -9, 0},
        {makeRect(100, 100, 120, 110), 30, 2},   // farther than wide
        {makeRect(100, 100, 120, 110), 1, -40},  // farther than high
    };
    for (const Case& c : cases) {
        fillBackground(library, 0, 0, 639, 479);
        paintMarks(c.r.x1, c.r.y1, c.r.x2, c.r.y2);
        const Picture before = picture();
        Rect r = c.r;
        int dx = c.dx, dy = c.dy;
        moveWindow(kit, dx, dy, r);
        SCOPED_TRACE(testing::Message() << "step " << c.dx << "," << c.dy);
        expectMoved(before, c.r, c.dx, c.dy);
    }
}

TEST_F(WindowDragTest, AStepThatMovedLeavesTheFillSolidInColourOne) {
    Rect r = MainRectAtStart;
    int dx = 2, dy = 2;
    moveWindow(kit, dx, dy, r);
    library.bar(0, 0, 15, 3);
    const Picture p = picture();
    for (int x = 0; x <= 15; ++x) EXPECT_EQ(p.at(x, 2), 1) << x;
}

TEST_F(WindowDragTest, TheCopyStartsOnAVerticalRetrace) {
    Rect r = MainRectAtStart;
    int dx = 1, dy = 0;
    mode.MoveRect = [this, inner = mode.MoveRect](int x1, int y1, int x2, int y2, int mx, int my) {
        retraceAtCopy = (machine.inb(0x3DA) & 0x08) != 0;
        inner(x1, y1, x2, y2, mx, my);
    };
    moveWindow(kit, dx, dy, r);
    EXPECT_TRUE(retraceAtCopy);
}

class MainWindowDragTest : public WindowDragTest {
protected:
    void SetUp() override {
        WindowDragTest::SetUp();
        window.drawMainWindow();
        startMouse(200, 130);  // on the title bar
        mouse.setMoveHook(window.moveHook());
    }
    // Presses the left button now, then moves through the points and lets go. A step of the
    // drag takes the machine a while (it waits for a retrace, and every video access costs
    // time), so the points are far enough apart for each to be seen on its own.
    void scriptDrag(std::vector<std::pair<int, int>> points) {
        machine.mouse().hostButton(0, true);
        machine.poll();
        machine::Nanos t = 0;
        for (const auto& [x, y] : points) {
            t += kStepApart;
            later(t, [this, x = x, y = y] {
                machine.mouse().hostMove(static_cast<int16_t>(x), static_cast<int16_t>(y));
                shapesSeen.push_back(mouse.cursorShape());
            });
        }
        later(t + kStepApart, [this] { machine.mouse().hostButton(0, false); });
    }
    void expectAllMovedBy(int dx, int dy) {
        Rect main = MainRectAtStart;
        main.move(dx, dy);
        EXPECT_EQ(window.MainRect, main);
        EXPECT_EQ(window.TitleRect, makeRect(114 + dx, 126 + dy, 546 + dx, 140 + dy));
        EXPECT_EQ(window.toolbar.origin().x, 229 + dx);
        EXPECT_EQ(window.toolbar.origin().y, 328 + dy);
    }

    static constexpr machine::Nanos kStepApart = machine::kSecond;
    MainWindow window{kit, settings};
    std::vector<int> shapesSeen;
};

TEST_F(MainWindowDragTest, TheWindowFollowsTheMouseAndKeepsItsPixels) {
    const Picture before = picture();
    scriptDrag({{190, 135}, {170, 150}});
    dragMainWindow(window);
    expectAllMovedBy(-30, 20);
    const Picture after = picture();
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{{108, 120}, {300, 200}, {552, 357}, {229, 328}})
        EXPECT_EQ(after.at(x - 30, y + 20), before.at(x, y)) << x << "," << y;
    EXPECT_EQ(after.at(550, 125), desktopAt(550, 125));
}

TEST_F(MainWindowDragTest, TheWindowStopsAtTheLeftEdgeAndTheGripPointSlides) {
    scriptDrag({{100, 130}, {0, 130}, {10, 130}});
    dragMainWindow(window);
    // Stopped at x1 = 0 after 108 of the 200 pixels, then 10 back to the right at once.
    expectAllMovedBy(-98, 0);
}

TEST_F(MainWindowDragTest, TheWindowStopsAtTheBottomEdge) {
    scriptDrag({{200, 400}, {200, 479}, {200, 470}});
    dragMainWindow(window);
    // 122 pixels down to y2 = 479, then 9 back up.
    expectAllMovedBy(0, 113);
}

TEST_F(MainWindowDragTest, TheMoveCursorShowsDuringTheDragAndTheHookReturnsAfterIt) {
    scriptDrag({{210, 130}, {220, 140}});
    dragMainWindow(window);
    for (const int shape : shapesSeen) EXPECT_EQ(shape, platform::CursorMove);
    EXPECT_EQ(mouse.cursorShape(), platform::CursorArrow);
    moveMouse(10, 10);  // outside: the hook shows the clock again
    EXPECT_EQ(mouse.cursorShape(), platform::CursorClock);
}

TEST_F(MainWindowDragTest, ReleasingWithoutMovingMovesNothing) {
    mouse.HideCursor();
    const Picture before = picture();
    mouse.ShowCursor();
    scriptDrag({});
    dragMainWindow(window);
    expectAllMovedBy(0, 0);
    mouse.HideCursor();
    EXPECT_EQ(picture(), before);
}

// A window inside the main window that records where it drew.
class PlaceRecorder : public ViewBase {
public:
    using ViewBase::ViewBase;
    void Update() override {
        prepareToDraw();
        drawnAt = bounds;
        finishDrawing();
    }
    Rect drawnAt;
};

TEST_F(MainWindowDragTest, WindowsInsideFindTheirNewPlaceOnTheirNextUpdate) {
    const auto view = makeWindow<PlaceRecorder>(kit, window.MainRect, ViewRelBounds, uint8_t{15}, uint8_t{10});
    scriptDrag({{150, 100}});
    dragMainWindow(window);
    EXPECT_EQ(view->bounds, makeRect(170, 162, 532, 263));  // nothing drew during the drag
    view->Update();
    EXPECT_EQ(view->drawnAt, makeRect(120, 132, 482, 233));
}

}  // namespace
