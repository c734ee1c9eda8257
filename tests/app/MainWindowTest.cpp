#include "app/MainWindow.h"

#include <gtest/gtest.h>

#include "ShellRig.h"
#include "app/Background.h"
#include "platform/CursorShapes.h"
#include "views/Layout.h"

namespace {

using namespace app;
using namespace views;
using platform::makeRect;
using shell_test::desktopAt;
using shell_test::Picture;

class MainWindowTest : public shell_test::ShellRig {
protected:
    void SetUp() override {
        ShellRig::SetUp();
        fillBackground(library, 0, 0, 639, 479);
    }
    MainWindow window{kit, settings};
};

TEST_F(MainWindowTest, GeometryAtStartUp) {
    EXPECT_EQ(window.MainRect, makeRect(108, 120, 552, 357));
    EXPECT_EQ(window.TitleRect, makeRect(114, 126, 546, 140));
    EXPECT_EQ(window.toolbar.origin().x, 229);
    EXPECT_EQ(window.toolbar.origin().y, 328);
    EXPECT_EQ(window.toolbar.count(), 8);
}

TEST_F(MainWindowTest, TheDesktopPatternRepeatsEveryEightPixels) {
    const Picture p = picture();
    struct Case {
        int x, y, colour;
    };
    // Row 0 is 54h (01010100): set at columns 1, 3, 5; row 7 is 70h: set at 1, 2, 3.
    const Case cases[] = {{0, 0, 0}, {1, 0, 3}, {2, 0, 0}, {5, 0, 3}, {7, 0, 0},
                          {9, 8, 3}, {1, 7, 3}, {2, 7, 3}, {4, 7, 0}, {639, 479, desktopAt(639, 479)}};
    for (const Case& c : cases) EXPECT_EQ(p.at(c.x, c.y), c.colour) << c.x << "," << c.y;
    for (int y = 0; y < 480; y += 37)
        for (int x = 0; x < 640; x += 13) ASSERT_EQ(p.at(x, y), desktopAt(x, y)) << x << "," << y;
}

TEST_F(MainWindowTest, FrameTitleBarAndPanelAtTheirPlaces) {
    window.drawMainWindow();
    const Picture p = picture();
    struct Spot {
        int x, y, colour;
        const char* what;
    };
    const Spot spots[] = {
        {108, 120, 0, "outer rim"},
        {552, 357, 0, "outer rim"},
        {109, 121, 15, "light bevel"},
        {551, 121, 15, "light bevel owns the top corners"},
        {109, 356, 15, "light bevel owns the bottom-left"},
        {551, 356, 8, "dark bevel"},
        {110, 122, 7, "inner bevel"},
        {550, 355, 4, "inner bevel"},
        {111, 200, 6, "face"},
        {330, 123, 6, "face above the title"},
        {295, 340, 6, "face between the pause and save wells"},
        {200, 340, 6, "face left of the toolbar"},
        {112, 144, 4, "panel ring 4"},
        {548, 321, 7, "panel ring 4"},
        {113, 145, 8, "panel ring 5"},
        {547, 320, 5, "panel ring 5"},
        {114, 146, 0, "panel ring 6"},
        {546, 319, 0, "panel ring 6"},
        {115, 147, 15, "panel ring 7"},
        {545, 318, 6, "panel ring 7"},
        {116, 148, 5, "panel"},
        {300, 250, 5, "panel"},
        {544, 317, 5, "panel"},
        {114, 126, 0, "title rim"},
        {546, 140, 0, "title rim"},
        {112, 124, 4, "title well"},
        {548, 142, 7, "title well"},
        {113, 125, 8, "title bevel"},
        {547, 141, 5, "title bevel"},
        {115, 127, 9, "title bar"},
        {545, 139, 9, "title bar"},
        {200, 133, 9, "title bar"},
        {229, 328, 15, "run button raised"},
        {250, 328, 8, "stop button pressed"},
        {443, 328, 8, "pitch view button pressed"},
        {107, 119, desktopAt(107, 119), "desktop"},
        {553, 358, desktopAt(553, 358), "desktop"},
    };
    for (const Spot& s : spots) EXPECT_EQ(p.at(s.x, s.y), s.colour) << s.what << " at " << s.x << "," << s.y;
}

TEST_F(MainWindowTest, TheTitleIsWhiteOverABlackShadowInTheMiddleOfTheBar) {
    window.drawMainWindow();
    const Picture p = picture();
    // "Koravel 1.03" is 12 glyphs of 8 pixels from x = (114 + 546) / 2 - 40 = 290, y = 130.
    const int x0 = 290, y0 = 130, x1 = x0 + 12 * 8, y1 = y0 + 8;  // x1, y1: one past the shadow
    int white = 0;
    for (int y = 127; y <= 139; ++y)
        for (int x = 115; x <= 545; ++x) {
            const int c = p.at(x, y);
            const bool inText = x >= x0 && x <= x1 && y >= y0 && y <= y1;
            if (!inText) {
                ASSERT_EQ(c, 9) << x << "," << y;
                continue;
            }
            ASSERT_TRUE(c == 9 || c == 15 || c == 0) << x << "," << y;
            if (c == 15) {
                ++white;
                // Every white pixel that is not over another white one casts its shadow.
                if (x + 1 <= x1 && y + 1 <= y1 && p.at(x + 1, y + 1) != 15) {
                    ASSERT_EQ(p.at(x + 1, y + 1), 0);
                }
            }
        }
    EXPECT_GT(white, 12 * 6);
}

TEST_F(MainWindowTest, TheWindowsAreCreatedWithTheCursorHiddenAndItComesBack) {
    startMouse(300, 250);
    int levelInside = 1;
    bool toolbarDrawn = false;
    window.drawMainWindow([&] {
        levelInside = mouse.cursorLevel();
        toolbarDrawn = picture().at(229, 328) == 15;
    });
    EXPECT_LT(levelInside, 0);
    EXPECT_TRUE(toolbarDrawn);
    EXPECT_EQ(mouse.cursorLevel(), 0);
    EXPECT_TRUE(mouse.cursorOnScreen());
}

TEST_F(MainWindowTest, NothingIsDrawnOutsideTheMainWindow) {
    window.drawMainWindow();
    const Picture p = picture();
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x)
            if (!(x >= 108 && x <= 552 && y >= 120 && y <= 357)) {
                ASSERT_EQ(p.at(x, y), desktopAt(x, y)) << x << "," << y;
            }
}

TEST_F(MainWindowTest, TheCursorHookChoosesShapeColourAndTicking) {
    struct Case {
        bool clockSetting;
        int x, y;
        int shape, colour;
        bool ticking;
        const char* where;
    };
    const Case cases[] = {
        {true, 10, 10, platform::CursorClock, 2, true, "outside"},
        {true, 300, 250, platform::CursorArrow, 11, false, "panel"},
        {true, 200, 130, platform::CursorArrow, 11, false, "title bar"},
        {true, 108, 120, platform::CursorArrow, 11, false, "top-left corner"},
        {true, 552, 200, platform::CursorClock, 2, true, "right edge column, outside"},
        {true, 235, 335, platform::CursorPointing, 13, false, "run button"},
        {true, 248, 335, platform::CursorArrow, 11, false, "gap after the run button"},
        {true, 520, 346, platform::CursorPointing, 13, false, "quit button"},
        {false, 10, 10, platform::CursorArrow, 11, true, "outside, no clock"},
        {false, 300, 250, platform::CursorArrow, 11, true, "panel, no clock: ticking left on"},
        {false, 235, 335, platform::CursorPointing, 13, true, "button, no clock"},
    };
    startMouse(600, 20);
    mouse.setMoveHook(window.moveHook());
    for (const Case& c : cases) {
        settings.ClockCursor = c.clockSetting;
        mouse.StartClock();
        moveMouse(c.x, c.y);
        EXPECT_EQ(mouse.cursorShape(), c.shape) << c.where;
        EXPECT_EQ(mouse.cursorColour(), c.colour) << c.where;
        EXPECT_EQ(mouse.isClockTicking(), c.ticking) << c.where;
    }
}

TEST_F(MainWindowTest, TheHookFollowsTheWindowAndItsToolbar) {
    startMouse(600, 20);
    mouse.setMoveHook(window.moveHook());
    window.MainRect.move(-100, 100);
    window.toolbar.moveBy(-100, 100);
    moveMouse(135, 435);  // the run button's new place
    EXPECT_EQ(mouse.cursorShape(), platform::CursorPointing);
    moveMouse(300, 200);  // above the moved window
    EXPECT_EQ(mouse.cursorShape(), platform::CursorClock);
}

}  // namespace
