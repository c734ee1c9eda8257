#include "app/Toolbar.h"

#include <gtest/gtest.h>

#include <vector>

#include "ShellRig.h"
#include "app/Commands.h"
#include "app/MainWindow.h"
#include "app/ToolIcons.h"

namespace {

using namespace app;
using shell_test::Picture;

constexpr int kOriginX = 229;
constexpr int kOriginY = 328;

class ToolbarTest : public shell_test::ShellRig {
protected:
    void SetUp() override {
        ShellRig::SetUp();
        addProgramButtons(toolbar);
    }
    std::vector<bool> downStates() const {
        std::vector<bool> states;
        for (int i = 0; i < toolbar.count(); ++i) states.push_back(toolbar.button(i).down);
        return states;
    }
    // Checks a 16x16 block of the screen against an icon.
    void expectIconAt(const Picture& p, const ToolIcon& icon, int x, int y) {
        for (int iy = 0; iy < kIconSide; ++iy)
            for (int ix = 0; ix < kIconSide; ++ix)
                ASSERT_EQ(p.at(x + ix, y + iy), iconPixel(icon, ix, iy)) << "icon pixel " << ix << "," << iy;
    }

    Toolbar toolbar{kit, kOriginX, kOriginY};
};

TEST_F(ToolbarTest, ProgramButtonsComeInTheirOrderWithStopAndPitchViewDown) {
    struct Expected {
        int x;
        uint16_t command;
        bool down;
        const ToolIcon* icon;
    };
    const Expected expected[] = {
        {0, CmdRun, false, &PlayIcon},
        {21, CmdStop, true, &SquareIcon},
        {42, CmdPause, false, &TwoBarsIcon},
        {71, CmdSave, false, &CircleIcon},
        {214, CmdPitchView, true, &NoteIcon},
        {235, CmdSpectrumView, false, &BarGraphIcon},
        {256, CmdOscillogramView, false, &WaveIcon},
        {287, CmdQuit, false, &EjectIcon},
    };
    ASSERT_EQ(toolbar.count(), 8);
    for (int i = 0; i < 8; ++i) {
        const ToolButton& b = toolbar.button(i);
        const Expected& e = expected[i];
        EXPECT_EQ(b.bounds, platform::makeRect(e.x, 0, e.x + 19, 19)) << i;
        EXPECT_EQ(b.command, e.command) << i;
        EXPECT_EQ(b.down, e.down) << i;
        EXPECT_EQ(b.icon, e.icon) << i;
        EXPECT_EQ(b.downIcon, nullptr) << i;
    }
}

TEST_F(ToolbarTest, ANinthButtonIsRefused) {
    EXPECT_FALSE(toolbar.addButton(400, 0, 19, 19, 0x0405, false, nullptr, &PlayIcon));
    EXPECT_EQ(toolbar.count(), 8);
}

TEST_F(ToolbarTest, HitTestIsHalfOpenAndSkipsTheGaps) {
    struct Case {
        int x, y;  // relative to the origin
        uint16_t command;
    };
    const Case cases[] = {
        {0, 0, CmdRun},
        {18, 18, CmdRun},
        {19, 5, 0},  // the frame column is outside
        {20, 5, 0},
        {21, 5, CmdStop},
        {5, 19, 0},  // the bottom frame row too
        {-1, 5, 0},
        {5, -1, 0},
        {41, 0, 0},
        {42, 0, CmdPause},
        {63, 10, 0},
        {71, 10, CmdSave},
        {150, 10, 0},
        {214, 0, CmdPitchView},
        {253, 18, CmdSpectrumView},
        {254, 18, 0},
        {256, 18, CmdOscillogramView},
        {287, 0, CmdQuit},
        {305, 18, CmdQuit},
        {306, 18, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toolbar.hitTest(kOriginX + c.x, kOriginY + c.y), c.command) << c.x << "," << c.y;
}

TEST_F(ToolbarTest, HitTestFollowsTheOrigin) {
    toolbar.moveBy(-100, 50);
    EXPECT_EQ(toolbar.hitTest(kOriginX, kOriginY), 0);
    EXPECT_EQ(toolbar.hitTest(kOriginX - 100, kOriginY + 50), CmdRun);
}

TEST_F(ToolbarTest, PressingAViewButtonRaisesTheOtherViewButtonOnly) {
    toolbar.press(CmdSpectrumView);
    EXPECT_EQ(downStates(), (std::vector<bool>{false, true, false, false, false, true, false, false}));
}

TEST_F(ToolbarTest, PressingPauseRaisesStop) {
    toolbar.press(CmdPause);
    EXPECT_EQ(downStates(), (std::vector<bool>{false, false, true, false, true, false, false, false}));
}

TEST_F(ToolbarTest, SaveAndQuitStayDownUntilReleased) {
    toolbar.press(CmdSave);
    toolbar.press(CmdQuit);
    EXPECT_EQ(downStates(), (std::vector<bool>{false, true, false, true, true, false, false, true}));
    toolbar.release(CmdSave);
    EXPECT_EQ(downStates(), (std::vector<bool>{false, true, false, false, true, false, false, true}));
}

TEST_F(ToolbarTest, PressingAButtonThatIsDownChangesNothingElse) {
    toolbar.draw();
    const Picture before = picture();
    const std::vector<bool> states = downStates();
    toolbar.press(CmdStop);
    EXPECT_EQ(downStates(), states);
    EXPECT_EQ(picture(), before);
}

TEST_F(ToolbarTest, AnUnknownCommandPressesNothing) {
    toolbar.draw();
    const Picture before = picture();
    const std::vector<bool> states = downStates();
    toolbar.press(0x0405);
    toolbar.release(0x0405);
    EXPECT_EQ(downStates(), states);
    EXPECT_EQ(picture(), before);
}

TEST_F(ToolbarTest, RaisedButtonShowsLightTopLeftAndItsIconAtTwoPixels) {
    toolbar.drawButton(0, false);
    const Picture p = picture();
    const int x1 = kOriginX, y1 = kOriginY, x2 = x1 + 19, y2 = y1 + 19;
    EXPECT_EQ(p.at(x1, y1), 15);
    EXPECT_EQ(p.at(x2, y1), 15);  // the top edge owns both top corners
    EXPECT_EQ(p.at(x1, y2), 15);  // the left edge owns the bottom-left one
    EXPECT_EQ(p.at(x2, y2), 8);
    EXPECT_EQ(p.at(x2, y1 + 5), 8);
    EXPECT_EQ(p.at(x1 + 5, y2), 8);
    EXPECT_EQ(p.at(x1 + 1, y1 + 1), 7);
    EXPECT_EQ(p.at(x2 - 1, y2 - 1), 4);
    EXPECT_EQ(p.at(x2 - 1, y1 + 5), 4);
    expectIconAt(p, PlayIcon, x1 + 2, y1 + 2);
}

TEST_F(ToolbarTest, PressedButtonShowsDarkTopLeftAndItsIconOnePixelLower) {
    toolbar.drawButton(0, true);
    EXPECT_TRUE(toolbar.button(0).down);
    const Picture p = picture();
    const int x1 = kOriginX, y1 = kOriginY, x2 = x1 + 19, y2 = y1 + 19;
    EXPECT_EQ(p.at(x1, y1), 8);
    EXPECT_EQ(p.at(x1, y2), 8);
    EXPECT_EQ(p.at(x2, y2), 4);
    EXPECT_EQ(p.at(x1 + 1, y1 + 1), 4);
    EXPECT_EQ(p.at(x1 + 1, y1 + 10), 4);
    EXPECT_EQ(p.at(x1 + 10, y1 + 1), 4);
    expectIconAt(p, PlayIcon, x1 + 3, y1 + 3);
}

TEST_F(ToolbarTest, APressedButtonShowsItsDownIconWhenItHasOne) {
    Toolbar own{kit, 10, 10};
    own.addButton(0, 0, 19, 19, CmdRun, true, &EjectIcon, &PlayIcon);
    own.draw();
    expectIconAt(picture(), EjectIcon, 13, 13);
}

TEST_F(ToolbarTest, WholeToolbarSitsInSunkenWellsWithBlackRims) {
    toolbar.draw();
    const Picture p = picture();
    for (int i = 0; i < toolbar.count(); ++i) {
        const platform::Rect b = toolbar.screenBounds(i);
        EXPECT_EQ(p.at(b.x1 - 2, b.y1 - 2), 4) << i;
        EXPECT_EQ(p.at(b.x1 - 2, b.y2 + 2), 4) << i;
        EXPECT_EQ(p.at(b.x2 + 2, b.y2 + 2), 7) << i;
        EXPECT_EQ(p.at(b.x1 + 8, b.y2 + 2), 7) << i;
        EXPECT_EQ(p.at(b.x1 - 1, b.y1 - 1), 0) << i;
        EXPECT_EQ(p.at(b.x2 + 1, b.y2 + 1), 0) << i;
        const bool down = toolbar.button(i).down;
        EXPECT_EQ(p.at(b.x1, b.y1), down ? 8 : 15) << i;
        expectIconAt(p, *toolbar.button(i).icon, b.x1 + (down ? 3 : 2), b.y1 + (down ? 3 : 2));
    }
}

TEST_F(ToolbarTest, DrawingPutsTheCursorBack) {
    startMouse(kOriginX + 5, kOriginY + 5);
    ASSERT_TRUE(mouse.cursorOnScreen());
    toolbar.draw();
    toolbar.press(CmdRun);
    EXPECT_TRUE(mouse.cursorOnScreen());
    EXPECT_EQ(mouse.cursorLevel(), 0);
}

// The icons as stored: a row of colour 6 is 0 on planes 3 and 0, 1 on planes 2 and 1.
TEST(ToolIconsTest, IconsAreInTheLibraryImageFormat) {
    EXPECT_EQ(PlayIcon.size(), 132u);
    EXPECT_EQ(PlayIcon[0], 15);
    EXPECT_EQ(PlayIcon[1], 0);
    EXPECT_EQ(PlayIcon[2], 15);
    EXPECT_EQ(PlayIcon[3], 0);
    const std::vector<uint8_t> firstRow(PlayIcon.begin() + 4, PlayIcon.begin() + 12);
    EXPECT_EQ(firstRow, (std::vector<uint8_t>{0x00, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00}));
    // Row 3 of play, "6666006666666666": two black pixels clear planes 2 and 1 at columns 4-5.
    const std::vector<uint8_t> row3(PlayIcon.begin() + 4 + 3 * 8, PlayIcon.begin() + 4 + 4 * 8);
    EXPECT_EQ(row3, (std::vector<uint8_t>{0x00, 0x00, 0xF3, 0xFF, 0xF3, 0xFF, 0x00, 0x00}));
}

TEST(ToolIconsTest, PixelsReadBackAsWritten) {
    struct Case {
        const ToolIcon* icon;
        int x, y, colour;
    };
    const Case cases[] = {
        {&PlayIcon, 4, 3, 0x0},      {&PlayIcon, 10, 9, 0xF},      {&PlayIcon, 12, 8, 0x7},   {&CircleIcon, 6, 11, 0x7},
        {&BarGraphIcon, 1, 12, 0x0}, {&BarGraphIcon, 14, 12, 0xF}, {&WaveIcon, 15, 8, 0x6},   {&EjectIcon, 4, 7, 0x8},
        {&NoteIcon, 7, 1, 0x0},      {&SquareIcon, 5, 5, 0x8},     {&TwoBarsIcon, 6, 5, 0xF},
    };
    for (const Case& c : cases) EXPECT_EQ(iconPixel(*c.icon, c.x, c.y), c.colour) << c.x << "," << c.y;
}

}  // namespace
