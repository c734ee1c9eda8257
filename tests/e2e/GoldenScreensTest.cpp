// Whole screens of the real program, headless on the virtual clock, compared pixel for pixel
// with the pictures in tests/data/golden. KORAVEL_UPDATE_GOLDEN=1 writes them anew (look at
// each before committing it). Every run is the same to the sample: a fixed input, inputs at
// fixed machine times, and the BIOS clock starting at midnight, so the clock cursor reads the
// same time at the same moment.
#include <gtest/gtest.h>

#include <string>

#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

const std::string kRunButton = "238 337";

TEST(GoldenScreens, StartUp) {
    WorkDir dir;
    // Drawn by 1.1 s, before the first frame is shown.
    const ProgramRun run = runScripted(dir, "tone:440", snapshotLine(1.1, dir, "startup.png"), 1.2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectMatchesGolden(dir.file("startup.png"), "tuner_startup.png");
}

TEST(GoldenScreens, ToneBeingTunedInThePitchView) {
    WorkDir dir;
    // 445 Hz: A4, 20 cents sharp; the mouse then rests on the desktop with the clock.
    const std::string script =
        scriptLine(1.5, "click " + kRunButton) + scriptLine(1.8, "move 560 440") + snapshotLine(4.0, dir, "tuning.png");
    const ProgramRun run = runScripted(dir, "tone:445", script, 4.1);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectMatchesGolden(dir.file("tuning.png"), "tuner_tuning.png");
}

TEST(GoldenScreens, WindowDraggedToTheTopLeftCorner) {
    WorkDir dir;
    const std::string script = scriptLine(1.5, "click " + kRunButton) + scriptLine(2.0, "press 300 130") +
                               scriptLine(2.3, "move 0 0") + scriptLine(2.5, "release 0 0") +
                               scriptLine(2.7, "move 600 450") + snapshotLine(4.0, dir, "corner.png");
    const ProgramRun run = runScripted(dir, "tone:445", script, 4.1);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectMatchesGolden(dir.file("corner.png"), "tuner_dragged_corner.png");
}

TEST(GoldenScreens, SilentFrameGreyedOut) {
    WorkDir dir;
    CardSound().silence(0.4).tone(445.0, 60.0, 2.5).silence(2.0).write(dir.file("ends.wav"));
    const std::string script =
        scriptLine(1.5, "click " + kRunButton) + scriptLine(1.8, "move 560 440") + snapshotLine(4.6, dir, "silent.png");
    const ProgramRun run = runScripted(dir, dir.file("ends.wav"), script, 4.7);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    expectMatchesGolden(dir.file("silent.png"), "tuner_silent_frame.png");
}

}  // namespace
}  // namespace e2e
