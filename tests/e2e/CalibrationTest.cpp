// The real program, headless, on a card whose crystal is off: the timer calibration finds out.
#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "E2eSupport.h"

namespace e2e {
namespace {

// Start-up with the calibration takes about 1.1 s of machine time, then ten frames a second.
constexpr double kSeconds = 2.5;

std::string cardClock(double percent) { return "--card-clock=" + std::to_string(percent); }

// The console from "Wait while calibrating timers" on.
std::vector<std::string> fromCalibration(const std::string& out) {
    std::vector<std::string> lines = consoleLines(out);
    const auto wait = std::find(lines.begin(), lines.end(), "Wait while calibrating timers");
    return {wait, lines.end()};
}

class CardFarOff : public ::testing::TestWithParam<double> {};

TEST_P(CardFarOff, IsNotBelievedAndEndsTheProgramWithOne) {
    WorkDir dir;
    const ProgramRun run = runHeadless(dir, "tone:440", kSeconds, {cardClock(GetParam())});
    EXPECT_EQ(run.exitCode, 1) << run.err;
    EXPECT_EQ(fromCalibration(run.out),
              (std::vector<std::string>{"Wait while calibrating timers",
                                        "Warning! Soundcard and system timers could not be synchronized",
                                        "(This is possible if working in Windows)"}));
    EXPECT_TRUE(loggedFrames(dir).empty()) << "no frame is analysed";
}

INSTANTIATE_TEST_SUITE_P(Crystals, CardFarOff, ::testing::Values(25.0, -25.0, 21.0, -21.0));

class CardSomewhatOff : public ::testing::TestWithParam<double> {};

// Within a fifth either way the measured rate is the one the analysis uses, so the tone reads
// true however far the card is off.
TEST_P(CardSomewhatOff, PassesAndTheMeasuredRateKeepsTheToneTrue) {
    WorkDir dir;
    const ProgramRun run = runHeadless(dir, "tone:440", kSeconds, {cardClock(GetParam())});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(fromCalibration(run.out), (std::vector<std::string>{"Wait while calibrating timers"}));
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    for (std::size_t i = 1; i < frames.size(); ++i) {  // the first block began during start-up
        EXPECT_EQ(frames[i].name, "A4") << "frame " << frames[i].frame;
        EXPECT_NEAR(frames[i].cents, 0, 2) << "frame " << frames[i].frame;
        EXPECT_NEAR(frames[i].frequency, 440.0, 0.5) << "frame " << frames[i].frame;
    }
}

INSTANTIATE_TEST_SUITE_P(Crystals, CardSomewhatOff, ::testing::Values(10.0, -10.0, 19.0, -19.0, -3.5));

TEST(CardClock, WithoutCalibrationAFastCardReadsTheToneFlatByItsError) {
    // The card takes 11 samples where the program counts 10, so every period looks 1/1.1 as long
    // and 440 Hz reads as 400 Hz, G4 and 165 cents below the A.
    WorkDir dir;
    dir.write("KORAVEL.INI", "CALIBRATE=OFF\n");
    const ProgramRun run = runHeadless(dir, "tone:440", kSeconds, {cardClock(10.0)});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_TRUE(fromCalibration(run.out).empty()) << "no calibration, no warning";
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 10u);
    const double expected = 440.0 / 1.1;
    for (std::size_t i = 1; i < frames.size(); ++i) {
        EXPECT_NEAR(frames[i].frequency, expected, expected * 0.001) << "frame " << frames[i].frame;
        EXPECT_NEAR(1200.0 * std::log2(frames[i].frequency / 440.0), -165.0, 1.0);
        EXPECT_EQ(frames[i].name, "G4") << "frame " << frames[i].frame;
        EXPECT_NEAR(frames[i].cents, 35, 2) << "frame " << frames[i].frame;
    }
}

}  // namespace
}  // namespace e2e
