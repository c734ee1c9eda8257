// The real program, headless, with ESTIMATOR set: on a tone whose fundamental is missing the
// original rule names the octave, the harmonic estimator the note.
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "e2e/E2eSupport.h"
#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

// Harmonics 2 to 8 of A2 (110 Hz), none of the fundamental, for three seconds.
void writeMissingFundamental(const std::string& path) {
    std::vector<std::int16_t> samples(3 * kCardRate);
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kCardRate;
        double value = 0.0;
        for (int n = 2; n <= 8; ++n) value += 12.0 * std::sin(2 * std::numbers::pi * 110.0 * n * t + 0.7 * n * n);
        samples[i] = static_cast<std::int16_t>(std::lround(value) * 256);
    }
    writeWav16(path, kCardRate, samples);
}

// The frames that heard the tone throughout: the first one was captured during the start-up,
// and the frames next to the end of the file hear part of it.
std::vector<LogLine> steadyFrames(const std::vector<LogLine>& frames) {
    std::vector<LogLine> steady;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        if (frames[i - 1].peak > 4 && frames[i].peak > 4 && frames[i + 1].peak > 4) steady.push_back(frames[i]);
    }
    return steady;
}

TEST(EstimatorSetting, HarmonicNamesTheMissingFundamentalThatPeakReadsAnOctaveHigh) {
    WorkDir dir;
    writeMissingFundamental(dir.file("missing.wav"));
    struct Case {
        const char* settings;
        int note;
        const char* name;
    };
    for (const Case& c : {Case{"", 46, "A3"}, Case{"ESTIMATOR = HARMONIC\n", 34, "A2"}}) {
        dir.write("KORAVEL.INI", c.settings);
        const ProgramRun run = runHeadless(dir, dir.file("missing.wav"), 3.5);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const std::vector<LogLine> steady = steadyFrames(loggedFrames(dir));
        ASSERT_GE(steady.size(), 5u) << c.settings;
        for (const LogLine& f : steady) {
            EXPECT_EQ(f.note, c.note) << c.settings << "frame " << f.frame;
            EXPECT_EQ(f.name, c.name) << c.settings << "frame " << f.frame;
            EXPECT_EQ(f.range, "ok") << c.settings << "frame " << f.frame;
            EXPECT_NEAR(f.cents, 0, 2) << c.settings << "frame " << f.frame;
        }
    }
}

TEST(EstimatorSetting, HarmonicKeepsSilenceSilent) {
    WorkDir dir;
    dir.write("KORAVEL.INI", "ESTIMATOR=HARMONIC\n");
    ASSERT_EQ(runHeadless(dir, "silence", 2.5).exitCode, 0);
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    for (const LogLine& f : frames) {
        EXPECT_EQ(f.note, -1);
        EXPECT_EQ(f.range, "out");
    }
}

}  // namespace
}  // namespace e2e
