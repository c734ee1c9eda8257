// The real program, headless, hearing files whose samples reach the card unchanged: where
// silence ends, and how the tuning read-out is smoothed and kept across silent frames.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

// A block whose largest sample is 4 is silence; one whose largest is 5 is analysed.
TEST(SilenceThreshold, PeakFourIsSilenceAndPeakFiveIsAnalysed) {
    WorkDir dir;
    CardSound().silence(0.4).tone(440.0, 4.0, 3.0).tone(440.0, 5.0, 3.0).write(dir.file("quiet.wav"));
    const ProgramRun run = runHeadless(dir, dir.file("quiet.wav"), 7.0);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    int fours = 0;
    int fives = 0;
    for (const LogLine& f : loggedFrames(dir)) {
        SCOPED_TRACE("frame " + std::to_string(f.frame));
        if (f.peak == 4) {
            ++fours;
            EXPECT_EQ(f.note, -1);
            EXPECT_EQ(f.name, "-");
            EXPECT_EQ(f.frequency, 0.0);
            EXPECT_EQ(f.cents, 0);
            EXPECT_EQ(f.range, "out");
        } else if (f.peak == 5) {
            ++fives;
            EXPECT_NE(f.note, -1);
            EXPECT_GT(f.frequency, 0.0);
            // Five steps of the converter still name the tone.
            EXPECT_EQ(f.name, "A4");
            EXPECT_EQ(f.range, "ok");
        }
        EXPECT_LE(f.peak, 5);
    }
    EXPECT_GE(fours, 25);
    EXPECT_GE(fives, 25);
}

double centsFromNote(double frequency, int note) {
    const double noteFrequency = 440.0 * std::pow(2.0, (note - 58) / 12.0);
    return 1731.234 * std::log(frequency / noteFrequency);
}

// Smoothing = 0.2 s at 10309 samples per second (no calibration) weighs the previous reading
// by exp(-1024 / 2061.8). Silent frames show a blank reading but leave the smoothing where it
// was: the first frame after them goes on from the last valid reading.
TEST(Smoothing, FollowsTheExponentialAndCarriesOverSilentFrames) {
    WorkDir dir;
    dir.write("KORAVEL.INI", "Smoothing = 0.2\nCalibrate = off\n");
    CardSound().silence(0.4).tone(445.0, 60.0, 2.0).silence(1.0).tone(436.0, 60.0, 2.0).write(dir.file("two.wav"));
    const ProgramRun run = runHeadless(dir, dir.file("two.wav"), 6.5);
    ASSERT_EQ(run.exitCode, 0) << run.err;

    const double weight = std::exp(-1024.0 / (0.2 * 10309.0));
    double previous = 0.0;
    int analysed = 0;
    int silentBetween = 0;
    bool checkedCarryOver = false;
    for (const LogLine& f : loggedFrames(dir)) {
        SCOPED_TRACE("frame " + std::to_string(f.frame) + " at " + std::to_string(f.time));
        if (f.note == -1) {
            EXPECT_EQ(f.cents, 0) << "a silent frame shows no deviation";
            if (analysed > 0) ++silentBetween;
            continue;
        }
        // A block that is partly silence may name another note; the smoothing is the same.
        ASSERT_GT(f.note, 0);
        const double deviation = centsFromNote(f.frequency, f.note);
        EXPECT_NEAR(f.cents, deviation * (1.0 - weight) + previous * weight, 1.0);
        if (silentBetween >= 5 && !checkedCarryOver) {
            // Had the silence reset the smoothing, this frame would start from 0.
            EXPECT_GT(std::abs(f.cents - deviation * (1.0 - weight)), 3.0);
            checkedCarryOver = true;
        }
        previous = f.cents;
        ++analysed;
    }
    EXPECT_GE(analysed, 30);
    EXPECT_TRUE(checkedCarryOver);
    EXPECT_LT(previous, -10.0);
}

// While silent frames come, the indicators keep the last valid reading in grey; the next valid
// frame erases it whole.
TEST(SavedResult, KeepsTheLastValidReadingGreyUntilTheNextOne) {
    WorkDir dir;
    CardSound().silence(0.4).tone(445.0, 60.0, 2.0).silence(1.5).tone(445.0, 60.0, 1.5).write(dir.file("gap.wav"));
    const std::string script = snapshotLine(3.3, dir, "tone.png") + snapshotLine(4.0, dir, "silent1.png") +
                               snapshotLine(4.8, dir, "silent2.png") + snapshotLine(6.0, dir, "back.png");
    const ProgramRun run = runScripted(dir, dir.file("gap.wav"), script, 6.2);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const WindowPlace w;
    constexpr int kGrey = 7;
    const Screen tone = snapshotIn(dir, "tone.png");
    const Screen silent1 = snapshotIn(dir, "silent1.png");
    const Screen silent2 = snapshotIn(dir, "silent2.png");
    const Screen back = snapshotIn(dir, "back.png");
    for (const Box& indicator : {w.frequencyDisplay(), w.noteStaff()}) {
        EXPECT_EQ(tone.count(indicator, kGrey), 0);
        EXPECT_GT(silent1.count(indicator, kGrey), 10) << "the last reading, greyed";
        EXPECT_EQ(silent2.differences(indicator, silent1), 0) << "more silent frames change nothing";
        EXPECT_EQ(back.count(indicator, kGrey), 0) << "the grey reading is erased";
    }
    // The same note again: the staff looks as it did before the silence.
    EXPECT_EQ(back.differences(w.noteStaff(), tone), 0);
}

}  // namespace
}  // namespace e2e
