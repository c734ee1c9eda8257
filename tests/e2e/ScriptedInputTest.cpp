// The real program, headless, driven by scripted mouse and keys: quitting, the run modes and
// their buttons, clicks that mean nothing, the pitch view's 360 frames and window dragging.
#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

const WindowPlace kStartPlace{};
// The title bar's middle, where a drag takes hold.
constexpr int kGripX = 300;
constexpr int kGripY = 130;

// Two inputs whose reading stays the same from frame to frame: silence, and a tone of exactly
// 44 cycles a block.
const std::string kSilence = "silence";
const std::string kSteadyTone = "tone:442.96484375:0.5";  // 44 x 10309 / 1024

std::string at(double t, const std::string& action) { return scriptLine(t, action); }
std::string clickOn(double t, Button b, const WindowPlace& w = kStartPlace) {
    return at(t, "click " + std::to_string(buttonCentreX(w, b)) + " " + std::to_string(buttonCentreY(w)));
}
std::string snapshot(double t, const WorkDir& dir, const std::string& name) { return snapshotLine(t, dir, name); }

// Where the mouse cursor may have painted, for a cursor whose hot spot is at (x, y).
Box cursorAround(int x, int y) { return {x - 24, y - 12, x + 40, y + 24}; }

std::vector<LogLine> framesBetween(const std::vector<LogLine>& frames, double from, double to) {
    std::vector<LogLine> within;
    for (const LogLine& f : frames)
        if (f.machine > from && f.machine < to) within.push_back(f);
    return within;
}

void expectTransport(const Screen& s, Button down, const WindowPlace& w = kStartPlace) {
    for (Button b : {Button::Run, Button::Stop, Button::Pause})
        EXPECT_EQ(buttonDown(s, w, b), b == down) << "transport button at x " << static_cast<int>(b);
    EXPECT_EQ(buttonDown(s, w, Button::Save), false);
    EXPECT_EQ(buttonDown(s, w, Button::Pitch), true);
    EXPECT_EQ(buttonDown(s, w, Button::Spectrum), false);
    EXPECT_EQ(buttonDown(s, w, Button::Oscillogram), false);
    EXPECT_EQ(buttonDown(s, w, Button::Quit), false);
}

// ---- Esc -------------------------------------------------------------------------------------

struct QuitCase {
    const char* mode;
    std::vector<Button> clicks;  // at 1.5 s and 2.0 s
    bool framesUntilEsc;
};

void PrintTo(const QuitCase& c, std::ostream* os) { *os << c.mode; }

class EscQuits : public ::testing::TestWithParam<QuitCase> {};

TEST_P(EscQuits, EndsTheRunWithExitCodeZero) {
    const QuitCase& c = GetParam();
    WorkDir dir;
    std::string script;
    double t = 1.5;
    for (Button b : c.clicks) script += clickOn(t, b), t += 0.5;
    script += at(3.0, "key Esc");
    // No --seconds: only the Esc key can end this run.
    const ProgramRun run = runScripted(dir, kSteadyTone, script, std::nullopt);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto frames = loggedFrames(dir);
    ASSERT_FALSE(frames.empty());
    if (c.framesUntilEsc) {
        // The pass that brings the quit command still runs its frame cycle.
        EXPECT_GT(frames.back().machine, 3.0);
        EXPECT_LT(frames.back().machine, 3.25);
    } else {
        EXPECT_LT(frames.back().machine, 2.3) << "paused: no frame after the pause button";
    }
}

INSTANTIATE_TEST_SUITE_P(EveryMode, EscQuits,
                         ::testing::Values(QuitCase{"stop", {}, true}, QuitCase{"run", {Button::Run}, true},
                                           QuitCase{"pause", {Button::Run, Button::Pause}, false},
                                           QuitCase{"pause_from_stop", {Button::Pause}, false}),
                         [](const ::testing::TestParamInfo<QuitCase>& p) { return std::string(p.param.mode); });

// ---- run, stop, pause ------------------------------------------------------------------------

TEST(RunModes, ButtonsViewAndFramesFollowEveryTransition) {
    WorkDir dir;
    const std::string script =
        snapshot(1.3, dir, "stop0.png") + clickOn(1.5, Button::Run) + snapshot(2.3, dir, "run1.png") +
        clickOn(2.5, Button::Pause) + snapshot(2.9, dir, "pause1.png") + snapshot(3.4, dir, "pause2.png") +
        clickOn(3.5, Button::Run) + snapshot(4.3, dir, "run2.png") + clickOn(4.5, Button::Stop) +
        snapshot(5.3, dir, "stop1.png") + clickOn(5.5, Button::Pause) + snapshot(6.3, dir, "pause3.png") +
        clickOn(6.5, Button::Stop) + snapshot(7.3, dir, "stop2.png");
    const ProgramRun run = runScripted(dir, kSteadyTone, script, 7.5);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const auto frames = loggedFrames(dir);
    const Box panel = kStartPlace.viewPanel();
    constexpr int kTrace = 10;

    // Start-up: stopped, the view empty while the indicators run.
    const Screen stop0 = snapshotIn(dir, "stop0.png");
    expectTransport(stop0, Button::Stop);
    EXPECT_EQ(stop0.count(panel, kTrace), 0);
    EXPECT_FALSE(framesBetween(frames, 1.0, 1.5).empty());

    // Run: the view records.
    const Screen run1 = snapshotIn(dir, "run1.png");
    expectTransport(run1, Button::Run);
    const int tracedRun1 = run1.lastColumnWith(panel, kTrace);
    EXPECT_GT(tracedRun1, panel.x1 + 3);

    // Pause: nothing is captured or drawn.
    const Screen pause1 = snapshotIn(dir, "pause1.png");
    const Screen pause2 = snapshotIn(dir, "pause2.png");
    expectTransport(pause1, Button::Pause);
    EXPECT_EQ(pause1.differences(kStartPlace.main(), pause2), 0);
    EXPECT_TRUE(framesBetween(frames, 2.75, 3.5).empty());

    // Run again: the view goes on from where it stood.
    const Screen run2 = snapshotIn(dir, "run2.png");
    expectTransport(run2, Button::Run);
    EXPECT_GT(run2.lastColumnWith(panel, kTrace), pause1.lastColumnWith(panel, kTrace) + 4);
    EXPECT_GE(pause1.lastColumnWith(panel, kTrace), tracedRun1);

    // Stop: the view is cleared and stays so; the indicators run on.
    const Screen stop1 = snapshotIn(dir, "stop1.png");
    expectTransport(stop1, Button::Stop);
    EXPECT_EQ(stop1.count(panel, kTrace), 0);
    EXPECT_GE(framesBetween(frames, 4.8, 5.5).size(), 6u);

    // Pause from stop, then stop again: frames come back.
    expectTransport(snapshotIn(dir, "pause3.png"), Button::Pause);
    EXPECT_TRUE(framesBetween(frames, 5.8, 6.5).empty());
    const Screen stop2 = snapshotIn(dir, "stop2.png");
    expectTransport(stop2, Button::Stop);
    EXPECT_EQ(stop2.count(panel, kTrace), 0);
    EXPECT_GE(framesBetween(frames, 6.8, 7.5).size(), 6u);
}

// ---- clicks that mean nothing ------------------------------------------------------------

struct IdleClick {
    const char* name;
    const char* action;  // click or right-click
    int x;
    int y;
};

void PrintTo(const IdleClick& c, std::ostream* os) { *os << c.action << " at " << c.x << "," << c.y; }

class ClickWithoutMeaning : public ::testing::TestWithParam<IdleClick> {};

// The mouse goes to the spot first, so that the cursor stands in the same place on the
// pictures before and after the click: then not one pixel may change.
TEST_P(ClickWithoutMeaning, ChangesNothingOnTheScreenNorTheRun) {
    const IdleClick& c = GetParam();
    WorkDir dir;
    dir.write("KORAVEL.INI", "MouseTimer = off\n");
    const std::string spot = std::to_string(c.x) + " " + std::to_string(c.y);
    const std::string script = at(1.5, "move " + spot) + snapshot(1.9, dir, "before.png") +
                               at(2.0, std::string(c.action) + " " + spot) + snapshot(2.6, dir, "after.png");
    const ProgramRun run = runScripted(dir, kSilence, script, 3.0);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Screen before = snapshotIn(dir, "before.png");
    const Screen after = snapshotIn(dir, "after.png");
    EXPECT_EQ(after.differences({0, 0, kScreenWidth - 1, kScreenHeight - 1}, before), 0);
    expectTransport(after, Button::Stop);
    // Neither paused nor dragging: every block is analysed.
    EXPECT_GE(framesBetween(loggedFrames(dir), 1.9, 2.9).size(), 9u);
}

INSTANTIATE_TEST_SUITE_P(Clicks, ClickWithoutMeaning,
                         ::testing::Values(IdleClick{"right_click_on_run", "right-click", 238, 337},
                                           IdleClick{"right_click_on_pause", "right-click", 280, 337},
                                           IdleClick{"right_click_on_title", "right-click", kGripX, kGripY},
                                           IdleClick{"gap_after_run", "click", 229 + 19, 337},
                                           IdleClick{"gap_column_20", "click", 229 + 20, 334},
                                           IdleClick{"toolbar_between_pause_and_save", "click", 229 + 65, 337},
                                           IdleClick{"below_the_buttons", "click", 238, 347},
                                           IdleClick{"inner_panel", "click", 200, 300},
                                           IdleClick{"view", "click", 350, 200},
                                           IdleClick{"desktop", "click", 30, 450}),
                         [](const ::testing::TestParamInfo<IdleClick>& p) { return std::string(p.param.name); });

// ---- the pitch view's 360 frames -----------------------------------------------------------

TEST(PitchViewRecording, TakesThreeHundredSixtyFramesAndNoMore) {
    WorkDir dir;
    // A4 and then, from 20 s on, C5: the line climbs once and runs on level to column 360.
    CardSound().tone(440.0, 60.0, 20.0).tone(523.2511, 60.0, 40.0).write(dir.file("phrase.wav"));
    const std::string script =
        clickOn(1.5, Button::Run) + snapshot(45.0, dir, "full.png") + snapshot(55.0, dir, "later.png");
    const ProgramRun run = runScripted(dir, dir.file("phrase.wav"), script, 56.0);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const Screen full = snapshotIn(dir, "full.png");
    const Screen later = snapshotIn(dir, "later.png");
    const Box view = kStartPlace.view();
    const int left = view.x1;
    const int top = view.y1;
    // Column k of the record is at x = L + 1 + k: the 360th at L + 361, on the C5 line.
    EXPECT_EQ(full.lastColumnWith(kStartPlace.viewPanel(), 10), left + 361);
    EXPECT_EQ(full.colourAt(left + 361, top + 33), 10);
    EXPECT_EQ(later.differences(view, full), 0);
    // The indicators went on meanwhile.
    EXPECT_GE(framesBetween(loggedFrames(dir), 45.0, 55.0).size(), 95u);
}

// ---- dragging ---------------------------------------------------------------------------------

// While the window is dragged and after, it is the same picture at another place, and where
// it stood the desktop shows again.
TEST(WindowDrag, MovesThePicturePaintsTheDesktopAndDrawsAtTheNewPlace) {
    WorkDir dir;
    const WindowPlace moved{108 - 50, 120 + 40};
    const std::string script = clickOn(1.5, Button::Run) + snapshot(2.45, dir, "before.png") +
                               at(2.5, "press " + std::to_string(kGripX) + " " + std::to_string(kGripY)) +
                               at(2.8, "move 250 170") + at(3.0, "release 250 170") + snapshot(4.0, dir, "after.png");
    const ProgramRun run = runScripted(dir, kSteadyTone, script, 4.2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Screen before = snapshotIn(dir, "before.png");
    const Screen after = snapshotIn(dir, "after.png");

    // No frame while the button was down.
    const auto frames = loggedFrames(dir);
    EXPECT_TRUE(framesBetween(frames, 2.65, 2.999).empty());
    EXPECT_GE(framesBetween(frames, 3.0, 4.0).size(), 9u);

    // The uncovered strips: the right 50 columns, then the top 40 rows of the rest.
    const Box rightStrip{503, 120, 552, 357};
    const Box topStrip{108, 120, 502, 159};
    EXPECT_EQ(nonDesktopPixels(after, rightStrip), 0);
    EXPECT_EQ(nonDesktopPixels(after, topStrip), 0);
    // Nothing else outside the window changed.
    const Box whole{0, 0, kScreenWidth - 1, kScreenHeight - 1};
    int outside = 0;
    for (int y = 0; y < kScreenHeight; ++y)
        for (int x = 0; x < kScreenWidth; ++x)
            if (!moved.main().holds(x, y) && after.colourAt(x, y) != desktopColourAt(x, y)) ++outside;
    EXPECT_EQ(outside, 0);

    // Inside, the window is the old picture moved by (-50, +40), but for the trace that grew
    // and the cursor, which went from the run button to the title bar.
    const Box cursorThen = cursorAround(238 - 50, 337 + 40);
    const Box cursorNow = cursorAround(250, 170);
    int changed = 0;
    for (int y = moved.main().y1; y <= moved.main().y2; ++y)
        for (int x = moved.main().x1; x <= moved.main().x2; ++x)
            if (!cursorThen.holds(x, y) && !cursorNow.holds(x, y) && !moved.viewPanel().holds(x, y) &&
                !after.samePixel(x, y, before, x + 50, y - 40))
                ++changed;
    EXPECT_EQ(changed, 0) << "frame, title, toolbar and indicators moved as they were";
    // The view went on drawing at its new place, and only there.
    EXPECT_EQ(after.count(whole, 10), after.count(moved.viewPanel(), 10));
    EXPECT_GE(after.lastColumnWith(moved.viewPanel(), 10), before.lastColumnWith(kStartPlace.viewPanel(), 10) - 50 + 9);
    // The buttons moved with the window and still answer there.
    expectTransport(after, Button::Run, moved);
}

// The window stops at each screen edge while the mouse goes on: the grip point slides, and
// moving back moves the window at once.
TEST(WindowDrag, StopsAtTheScreenEdgesAndTheGripPointSlides) {
    WorkDir dir;
    dir.write("KORAVEL.INI", "MouseTimer = off\n");
    const std::string script = at(1.3, "move 400 420") + snapshot(1.45, dir, "start.png") +
                               at(1.5, "press " + std::to_string(kGripX) + " " + std::to_string(kGripY)) +
                               at(1.8, "move 0 0") + snapshot(2.0, dir, "corner.png") + at(2.2, "move 50 30") +
                               at(2.4, "release 50 30") + snapshot(2.6, dir, "back.png") + at(3.0, "press 242 40") +
                               at(3.3, "move 639 479") + at(3.4, "release 639 479") +
                               snapshot(3.6, dir, "bottom_right.png");
    const ProgramRun run = runScripted(dir, kSilence, script, 3.8);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const Screen start = snapshotIn(dir, "start.png");
    const Box startCursor = cursorAround(400, 420);

    struct Expected {
        const char* snapshot;
        WindowPlace place;
        int mouseX;
        int mouseY;
    };
    // (0, 0): the step (-300, -130) cut to (-108, -120). (50, 30): back by the mouse's whole
    // step at once. Bottom right: (+397, +439) cut to (+145, +212), so x2 = 639 and y2 = 479.
    for (const Expected& e : {Expected{"corner.png", {0, 0}, 0, 0}, Expected{"back.png", {50, 30}, 50, 30},
                              Expected{"bottom_right.png", {195, 242}, 639, 479}}) {
        SCOPED_TRACE(e.snapshot);
        const Screen s = snapshotIn(dir, e.snapshot);
        const Box cursor = cursorAround(e.mouseX, e.mouseY);
        const int dx = 108 - e.place.x;
        const int dy = 120 - e.place.y;
        int windowDiffers = 0;
        int desktopDiffers = 0;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x) {
                if (cursor.holds(x, y)) continue;
                if (e.place.main().holds(x, y)) {
                    if (!startCursor.holds(x + dx, y + dy) && !s.samePixel(x, y, start, x + dx, y + dy))
                        ++windowDiffers;
                } else if (s.colourAt(x, y) != desktopColourAt(x, y)) {
                    ++desktopDiffers;
                }
            }
        EXPECT_EQ(windowDiffers, 0);
        EXPECT_EQ(desktopDiffers, 0);
        expectTransport(s, Button::Stop, e.place);
    }
}

}  // namespace
}  // namespace e2e
