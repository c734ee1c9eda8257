// The real program, headless, on a 44.1 kHz file: the file source brings it down to the card's
// rate, and what the card cannot hold must not come back as a note the tuner reads.
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "E2eSupport.h"
#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

constexpr int kFileRate = 44100;
constexpr double kSeconds = 2.5;

// A steady tone at half scale over the whole run. It fades in over 50 ms: a tone that starts at
// full strength starts with a click, whose low frequencies the card hears as they are.
void writeTone(const std::string& path, double frequency) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(kFileRate * (kSeconds + 1.0)));
    const double fade = 0.05 * kFileRate;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i);
        const double rise = t < fade ? 0.5 - 0.5 * std::cos(std::numbers::pi * t / fade) : 1.0;
        samples[i] = static_cast<std::int16_t>(
            std::lround(16384.0 * rise * std::sin(2.0 * std::numbers::pi * frequency * t / kFileRate)));
    }
    writeWav16(path, kFileRate, samples);
}

struct AboveCase {
    double frequency;
    double foldsTo;  // where it would land below the card's Nyquist limit, unfiltered
};

std::ostream& operator<<(std::ostream& out, const AboveCase& c) {
    return out << c.frequency << " Hz, folding to " << c.foldsTo << " Hz";
}

class AboveTheCardsBand : public ::testing::TestWithParam<AboveCase> {};

TEST_P(AboveTheCardsBand, GivesNoNoteAtAll) {
    WorkDir dir;
    writeTone(dir.file("high.wav"), GetParam().frequency);
    const ProgramRun run = runHeadless(dir, dir.file("high.wav"), kSeconds);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    for (const LogLine& f : frames) {
        EXPECT_EQ(f.note, -1) << "frame " << f.frame << " reads " << f.name << " at " << f.frequency << " Hz";
        EXPECT_EQ(f.peak, 0) << "frame " << f.frame;
    }
}

// The card runs at 10309 samples a second, its Nyquist limit 5154.5 Hz: just above it (folding to
// the top of the tuner's band), and two tones that would fold into the middle of it.
INSTANTIATE_TEST_SUITE_P(Tones, AboveTheCardsBand,
                         ::testing::Values(AboveCase{5600.0, 4709.0}, AboveCase{7000.0, 3309.0},
                                           AboveCase{9000.0, 1309.0}),
                         [](const auto& test) {
                             return std::to_string(static_cast<int>(test.param.frequency)) + "Hz";
                         });

// Where the alias of 7 kHz would land, a real tone reads as its note: the silence above is the
// filter's doing, not a tuner deaf at that height.
TEST(FileResampling, ATrueToneWhereAnAliasWouldLandReadsAsItsNote) {
    WorkDir dir;
    writeTone(dir.file("true.wav"), 3309.0);
    const ProgramRun run = runHeadless(dir, dir.file("true.wav"), kSeconds);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_EQ(frames[i].name, "G#7") << "frame " << frames[i].frame;
        EXPECT_NEAR(1200.0 * std::log2(frames[i].frequency / 3309.0), 0.0, 2.0) << "frame " << frames[i].frame;
    }
}

}  // namespace
}  // namespace e2e
