// The main loop as a user drives it: clicks on the toolbar and the title bar, Esc, and what
// each leaves in the run state and on the transport and view buttons.
#include <gtest/gtest.h>

#include "StartUpFixture.h"
#include "app/Commands.h"
#include "machine/KeyCodes.h"
#include "views/OscillogramView.h"
#include "views/PitchView.h"
#include "views/SpectrumView.h"

namespace app_test {
namespace {

// Button centres on the screen with the main window where it opens: toolbar origin (229, 328),
// buttons 19 pixels wide at 0, 21, 42, 71, 214, 235, 256 and 287.
constexpr int kButtonY = 337;
constexpr int kRunX = 238;
constexpr int kStopX = 259;
constexpr int kPauseX = 280;
constexpr int kSaveX = 309;
constexpr int kPitchX = 452;
constexpr int kSpectrumX = 473;
constexpr int kOscillogramX = 494;
constexpr int kQuitX = 525;

enum class Mode { Run, Stop, Pause };

struct State {
    bool paused;
    bool stopped;
};

bool isDown(app::Program& p, std::uint16_t command) { return p.toolbar().button(p.toolbar().find(command)).down; }

// Which transport button is down; exactly one must be.
std::uint16_t transportDown(app::Program& p) {
    std::uint16_t down = 0;
    for (std::uint16_t c : {app::CmdRun, app::CmdStop, app::CmdPause}) {
        if (isDown(p, c)) {
            EXPECT_EQ(down, 0) << "two transport buttons down";
            down = c;
        }
    }
    return down;
}

std::uint16_t viewDown(app::Program& p) {
    std::uint16_t down = 0;
    for (std::uint16_t c : {app::CmdPitchView, app::CmdSpectrumView, app::CmdOscillogramView}) {
        if (isDown(p, c)) {
            EXPECT_EQ(down, 0) << "two view buttons down";
            down = c;
        }
    }
    return down;
}

class MainLoop : public ::testing::Test {
protected:
    // Clicks and lets the main loop take the move, the press and the release, one a pass;
    // false when a pass ended the loop.
    bool clickAndPass(app::Program& p, int x, int y, int button = 0) {
        rig.click(x, y, button);
        for (int pass = 0; pass < 3; ++pass) {
            if (!p.mainLoopPass()) return false;
        }
        return true;
    }
    void enter(app::Program& p, Mode mode) {
        if (mode == Mode::Run) clickAndPass(p, kRunX, kButtonY);
        if (mode == Mode::Stop) clickAndPass(p, kStopX, kButtonY);
        if (mode == Mode::Pause) clickAndPass(p, kPauseX, kButtonY);
    }
    int runLoop(const std::function<void(app::Program&)>& body) { return rig.runToMainLoop(body); }

    TunerRig rig;
};

TEST_F(MainLoop, StartsInStopWithStopAndPitchViewDown) {
    runLoop([](app::Program& p) {
        EXPECT_FALSE(p.paused);
        EXPECT_TRUE(p.stopped);
        EXPECT_EQ(transportDown(p), app::CmdStop);
        EXPECT_EQ(viewDown(p), app::CmdPitchView);
    });
}

struct Transition {
    const char* name;
    Mode from;
    int x;
    State after;
    std::uint16_t transportAfter;
};

class RunStateTransition : public MainLoop, public ::testing::WithParamInterface<Transition> {};

TEST_P(RunStateTransition, ButtonGivesModeAndButtons) {
    const Transition t = GetParam();
    runLoop([&](app::Program& p) {
        enter(p, t.from);
        if (t.x == kSaveX && !p.stopped) {
            // The save asks for a file name; Esc, well after the prompt opened, writes nothing.
            rig.machine().schedule(rig.machine().clock().now() + machine::kSecond,
                                   [this] { rig.key(machine::keys::kEsc); });
        }
        EXPECT_TRUE(clickAndPass(p, t.x, kButtonY));
        EXPECT_EQ(p.paused, t.after.paused);
        EXPECT_EQ(p.stopped, t.after.stopped);
        EXPECT_EQ(transportDown(p), t.transportAfter);
        EXPECT_FALSE(isDown(p, app::CmdSave));  // the save command lets its button up again
        EXPECT_EQ(viewDown(p), app::CmdPitchView);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, RunStateTransition,
    ::testing::Values(Transition{"StopToRun", Mode::Stop, kRunX, {false, false}, app::CmdRun},
                      Transition{"RunToStop", Mode::Run, kStopX, {false, true}, app::CmdStop},
                      Transition{"RunToPause", Mode::Run, kPauseX, {true, false}, app::CmdPause},
                      Transition{"StopToPause", Mode::Stop, kPauseX, {true, true}, app::CmdPause},
                      Transition{"PauseToRun", Mode::Pause, kRunX, {false, false}, app::CmdRun},
                      Transition{"PauseToStop", Mode::Pause, kStopX, {false, true}, app::CmdStop},
                      Transition{"SaveInRunPauses", Mode::Run, kSaveX, {true, false}, app::CmdPause},
                      Transition{"SaveInStopDoesNothing", Mode::Stop, kSaveX, {false, true}, app::CmdStop},
                      // The open view's button again: neither the view nor the mode changes.
                      Transition{"PitchViewInRun", Mode::Run, kPitchX, {false, false}, app::CmdRun},
                      Transition{"PitchViewInPause", Mode::Pause, kPitchX, {true, true}, app::CmdPause}),
    [](const ::testing::TestParamInfo<Transition>& p) { return std::string(p.param.name); });

class EscInEveryMode : public MainLoop, public ::testing::WithParamInterface<Mode> {};

TEST_P(EscInEveryMode, Quits) {
    runLoop([&](app::Program& p) {
        enter(p, GetParam());
        const std::uint64_t frames = p.framesRun;
        rig.key(machine::keys::kEsc);
        EXPECT_FALSE(p.mainLoopPass());
        // The quitting pass shows its frame unless paused.
        EXPECT_EQ(p.framesRun, frames + (GetParam() == Mode::Pause ? 0 : 1));
    });
}

INSTANTIATE_TEST_SUITE_P(Modes, EscInEveryMode, ::testing::Values(Mode::Run, Mode::Stop, Mode::Pause));

struct ViewSwitch {
    const char* name;
    Mode from;
    int x;
    std::uint16_t viewAfter;
    State after;
    std::uint16_t transportAfter;
};

// The command of the view that is open, told by its type.
std::uint16_t openViewCommand(app::Program& p) {
    const views::ViewBase* view = p.CurrentView.get();
    if (dynamic_cast<const views::PitchView*>(view)) return app::CmdPitchView;
    if (dynamic_cast<const views::SpectrumView*>(view)) return app::CmdSpectrumView;
    if (dynamic_cast<const views::OscillogramView*>(view)) return app::CmdOscillogramView;
    return 0;
}

class ViewButton : public MainLoop, public ::testing::WithParamInterface<ViewSwitch> {};

// Opening a pitch view enters Stop; a spectrum or an oscillogram runs at once, from any mode.
TEST_P(ViewButton, OpensItsViewInItsMode) {
    const ViewSwitch v = GetParam();
    runLoop([&](app::Program& p) {
        if (v.viewAfter == app::CmdPitchView) clickAndPass(p, kSpectrumX, kButtonY);
        enter(p, v.from);
        EXPECT_TRUE(clickAndPass(p, v.x, kButtonY));
        EXPECT_EQ(openViewCommand(p), v.viewAfter);
        EXPECT_EQ(viewDown(p), v.viewAfter);
        EXPECT_EQ(p.paused, v.after.paused);
        EXPECT_EQ(p.stopped, v.after.stopped);
        EXPECT_EQ(transportDown(p), v.transportAfter);
    });
}

INSTANTIATE_TEST_SUITE_P(
    Table, ViewButton,
    ::testing::Values(
        ViewSwitch{"SpectrumFromStop", Mode::Stop, kSpectrumX, app::CmdSpectrumView, {false, false}, app::CmdRun},
        ViewSwitch{"SpectrumFromPause", Mode::Pause, kSpectrumX, app::CmdSpectrumView, {false, false}, app::CmdRun},
        ViewSwitch{
            "OscillogramFromStop", Mode::Stop, kOscillogramX, app::CmdOscillogramView, {false, false}, app::CmdRun},
        ViewSwitch{"PitchFromRun", Mode::Run, kPitchX, app::CmdPitchView, {false, true}, app::CmdStop},
        ViewSwitch{"PitchFromPause", Mode::Pause, kPitchX, app::CmdPitchView, {false, true}, app::CmdStop}),
    [](const ::testing::TestParamInfo<ViewSwitch>& p) { return std::string(p.param.name); });

TEST_F(MainLoop, TheQuitButtonQuits) {
    runLoop([&](app::Program& p) { EXPECT_FALSE(clickAndPass(p, kQuitX, kButtonY)); });
}

TEST_F(MainLoop, TheWholeRunEndsWithZeroOnTheQuitButton) {
    // Well after start-up, when the mouse kit takes clicks.
    rig.machine().schedule(5 * machine::kSecond, [this] { rig.click(kQuitX, kButtonY); });
    EXPECT_EQ(rig.run([](app::Program& p) { p.run(); }), 0);
    EXPECT_GT(rig.machine().clock().now(), 5 * machine::kSecond);
}

struct IdleClick {
    const char* name;
    int x;
    int y;
    int button;
};

class ClickWithoutEffect : public MainLoop, public ::testing::WithParamInterface<IdleClick> {};

TEST_P(ClickWithoutEffect, LeavesModeAndButtons) {
    runLoop([&](app::Program& p) {
        enter(p, Mode::Run);
        const platform::Rect mainRect = p.MainRect();
        EXPECT_TRUE(clickAndPass(p, GetParam().x, GetParam().y, GetParam().button));
        EXPECT_FALSE(p.paused);
        EXPECT_FALSE(p.stopped);
        EXPECT_EQ(transportDown(p), app::CmdRun);
        EXPECT_EQ(viewDown(p), app::CmdPitchView);
        EXPECT_EQ(p.MainRect(), mainRect);
    });
}

INSTANTIATE_TEST_SUITE_P(Table, ClickWithoutEffect,
                         ::testing::Values(IdleClick{"RightClickOnStop", kStopX, kButtonY, 1},
                                           IdleClick{"RightClickOnQuit", kQuitX, kButtonY, 1},
                                           IdleClick{"RightClickOnTitle", 300, 130, 1},
                                           IdleClick{"GapAfterRun", 229 + 19, kButtonY, 0},
                                           IdleClick{"ToolbarBetweenGroups", 400, kButtonY, 0},
                                           IdleClick{"InsideTheMainWindow", 300, 200, 0},
                                           IdleClick{"OnTheBackground", 20, 20, 0}),
                         [](const ::testing::TestParamInfo<IdleClick>& p) { return std::string(p.param.name); });

TEST_F(MainLoop, ThePitchViewRecordsThreeHundredSixtyFramesAndNoMore) {
    runLoop([&](app::Program& p) {
        enter(p, Mode::Run);
        auto* view = dynamic_cast<views::PitchView*>(p.CurrentView.get());
        ASSERT_NE(view, nullptr);
        for (int i = 0; i < 400; ++i) p.mainLoopPass();
        EXPECT_EQ(view->count, 360);
        // Stop clears the view and its history; the next run records afresh.
        clickAndPass(p, kStopX, kButtonY);
        EXPECT_EQ(view->count, 0);
    });
}

TEST_F(MainLoop, InStopTheIndicatorsGoOnButTheViewRecordsNothing) {
    runLoop([&](app::Program& p) {
        for (int i = 0; i < 5; ++i) p.mainLoopPass();
        EXPECT_EQ(p.framesRun, 5u);
        EXPECT_EQ(p.CurrentView->count, 0);
    });
}

TEST_F(MainLoop, PausedPassesRunNoFrameCycle) {
    runLoop([&](app::Program& p) {
        enter(p, Mode::Pause);
        const std::uint64_t frames = p.framesRun;
        for (int i = 0; i < 5; ++i) p.mainLoopPass();
        EXPECT_EQ(p.framesRun, frames);
    });
}

TEST_F(MainLoop, ADragOfTheTitleBarMovesTheWindowAndItsToolbar) {
    runLoop([&](app::Program& p) {
        machine::Machine& m = rig.machine();
        const machine::Nanos t = m.clock().now();
        m.mouse().hostMove(200, 130);
        m.mouse().hostButton(0, true);
        // Long after the press is taken (the pass before it shows a frame of about 0.1 s).
        m.schedule(t + 500 * machine::kMillisecond, [&m] { m.mouse().hostMove(250, 160); });
        m.schedule(t + machine::kSecond, [&m] { m.mouse().hostButton(0, false); });
        p.mainLoopPass();  // the move to the title bar
        p.mainLoopPass();  // the press, and the drag until the release
        EXPECT_GE(m.clock().now(), t + machine::kSecond);
        EXPECT_EQ(p.MainRect(), platform::makeRect(158, 150, 602, 387));
        EXPECT_EQ(p.toolbar().origin().x, 279);
        EXPECT_EQ(p.toolbar().origin().y, 358);
        // The buttons answer at their new place (the drag's own move and release are still
        // queued before the click).
        rig.click(kRunX + 50, kButtonY + 30);
        for (int pass = 0; pass < 5; ++pass) p.mainLoopPass();
        EXPECT_FALSE(p.stopped);
    });
}

}  // namespace
}  // namespace app_test
