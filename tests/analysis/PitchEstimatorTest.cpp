#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "analysis/AnalysisFrame.h"
#include "analysis/Normalise.h"
#include "analysis/PitchEstimator.h"
#include "analysis/PowerSpectrum.h"
#include "analysis/Windows.h"

namespace analysis {
namespace {

class Pitch : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(FrameCreate(frame, 1024, WindowHann, 128, -128), nullptr);
        BuildNoteTable(table, {});
    }

    // A power spectrum with the given peaks (1-based bins) and no complex spectrum, so the
    // peak position is the whole bin.
    void SetPeaks(const std::vector<std::pair<unsigned, std::int32_t>>& peaks) {
        std::fill(frame.samples.get(), frame.samples.get() + 1024, std::int16_t{0});
        std::fill(frame.power.get(), frame.power.get() + 512, 0);
        for (const auto& [bin, power] : peaks) {
            frame.power[bin - 1] = power;
        }
    }

    // The rate at which 0-based bin m lies at the frequency.
    static double RateFor(double frequency, unsigned m) { return frequency * 1024 / m; }

    AnalysisFrame frame;
    NoteTable table;
    PitchResult result;
};

TEST_F(Pitch, LowestStrongPeakIsTheFundamental) {
    struct Case {
        std::int32_t weakPower;
        std::uint16_t fundamental;
    };
    for (const auto& c : {Case{30000 / 30, 100}, Case{30000 / 40, 200}}) {
        SetPeaks({{100, c.weakPower}, {200, 30000}});
        PitchEstimator estimator(table, {});
        estimator.EstimatePitch(frame, 10309.0, 512, result);
        EXPECT_EQ(result.strongestBin, 200);
        EXPECT_EQ(result.strongestPower, 30000.0);
        ASSERT_GE(result.candidateCount, 1);
        EXPECT_EQ(result.candidates[0], c.fundamental) << c.weakPower;
        EXPECT_DOUBLE_EQ(result.frequency, (c.fundamental - 1) * 10309.0 / 1024) << c.weakPower;
    }
}

TEST_F(Pitch, SmoothingCarriesThePreviousDeviation) {
    const double sharp = 440.0 * std::exp(10 / 1731.234);
    SetPeaks({{101, 5000}});
    PitchSettings settings;
    settings.smoothingFactor = 0.5;
    PitchEstimator estimator(table, settings);
    std::vector<int> cents;
    for (int block = 0; block < 3; ++block) {
        estimator.EstimatePitch(frame, RateFor(sharp, 100), 512, result);
        EXPECT_EQ(result.note, 58);
        cents.push_back(result.cents);
    }
    EXPECT_EQ(cents, (std::vector<int>{5, 8, 9}));
    EXPECT_EQ(estimator.prevCents(), 9.0);
}

TEST_F(Pitch, NoCandidateLeavesTheResultBlank) {
    SetPeaks({});
    PitchSettings settings;
    settings.smoothingFactor = 0.5;
    PitchEstimator estimator(table, settings);
    estimator.EstimatePitch(frame, 10309.0, 512, result);
    EXPECT_EQ(result.candidateCount, 0);
    EXPECT_EQ(result.frequency, 0.0);
    EXPECT_EQ(result.note, 0);
    EXPECT_EQ(result.cents, 0);
    EXPECT_EQ(result.tolerance, 1);
    EXPECT_EQ(result.frequencyText, "      ");
    EXPECT_TRUE(result.outOfRange);
    EXPECT_EQ(estimator.prevCents(), 0.0);
}

TEST_F(Pitch, RangeExcludesTheLowNoteAndIncludesTheHighNote) {
    struct Case {
        double frequency;
        std::int16_t note;
        std::int16_t tolerance;
        bool outOfRange;
        std::string text;
    };
    const std::vector<Case> cases = {
        {27.5, 10, 4, true, "  27.50"},     {29.1352, 11, 3, false, "  29.14"}, {4186.009, 97, 1, false, "4186.01"},
        {4434.922, 98, 1, true, "4434.92"}, {9000.0, 0, 1, true, "      "},
    };
    for (const auto& c : cases) {
        SetPeaks({{101, 5000}});
        PitchEstimator estimator(table, {});
        estimator.EstimatePitch(frame, RateFor(c.frequency, 100), 512, result);
        EXPECT_EQ(result.note, c.note) << c.frequency;
        EXPECT_EQ(result.tolerance, c.tolerance) << c.frequency;
        EXPECT_EQ(result.outOfRange, c.outOfRange) << c.frequency;
        EXPECT_EQ(result.frequencyText, c.text) << c.frequency;
    }
}

TEST(frequencyText, TwoDecimalsRightAlignedInSeven) {
    const std::vector<std::pair<double, std::string>> cases = {
        {440.0, " 440.00"}, {27.5, "  27.50"}, {4186.01, "4186.01"}, {12345.678, "12345.68"}};
    for (const auto& [frequency, text] : cases) {
        EXPECT_EQ(frequencyText(frequency), text) << frequency;
    }
}

TEST(Tolerance, WiderForLowNotes) {
    const std::vector<std::pair<int, int>> cases = {{1, 4},  {10, 4}, {11, 3},  {21, 3}, {22, 2},
                                                    {33, 2}, {34, 1}, {108, 1}, {0, 1}};
    for (const auto& [note, tolerance] : cases) {
        EXPECT_EQ(toleranceOf(note), tolerance) << note;
    }
}

// A 440 Hz tone with harmonics and noise through the whole per-block path.
TEST_F(Pitch, TuneWithHarmonicsIsNamedA4) {
    const double rate = 10309.0;
    std::mt19937 random(3);
    std::normal_distribution<double> noise(0.0, 2.0);
    for (unsigned t = 0; t < 1024; ++t) {
        const double x = 2 * std::numbers::pi * 441.0 * t / rate;
        const double value = 60 * std::sin(x) + 30 * std::sin(2 * x + 0.3) + 15 * std::sin(3 * x + 1.1) + noise(random);
        frame.samples[t] = static_cast<std::int16_t>(std::clamp(std::lround(value), -128L, 127L));
    }
    Normalise(frame);
    Analyse(frame);
    PitchEstimator estimator(table, {10, 97, 0.0, InterpolationFactor(1024)});
    estimator.EstimatePitch(frame, rate, 512, result);
    EXPECT_EQ(result.note, 58);
    EXPECT_NEAR(result.frequency, 441.0, 0.5);
    EXPECT_EQ(result.cents, 4);
    EXPECT_FALSE(result.outOfRange);
    EXPECT_EQ(result.frequencyText.size(), 7u);
}

TEST_F(Pitch, InterpolationFallsBackToTheWholeBin) {
    SetPeaks({});
    EXPECT_EQ(InterpolatePeak(frame, 2, 1.5), 1.0);      // no proper neighbour below
    EXPECT_EQ(InterpolatePeak(frame, 50, 1.5), 49.0);    // zero magnitude
    EXPECT_EQ(InterpolatePeak(frame, 512, 1.5), 511.0);  // no neighbour above
    frame.samples[2 * 49] = 100;
    frame.samples[2 * 48] = 100;  // ratio of exactly 1 below
    EXPECT_EQ(InterpolatePeak(frame, 50, 1.5), 49.0);
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// The read-out is formatted without printf; it must still be printf's correctly rounded text.
TEST(frequencyText, SameAsPrintf) {
    std::mt19937 random(9);
    std::uniform_real_distribution<double> hertz(0.0, 20000.0);
    std::vector<double> values = {0.0, 0.005, 0.015, 0.125, 0.375, 1.005, 2.675, 99.995, 9999.995, 1e14, -3.5, 1e300};
    for (int i = 0; i < 20000; ++i) {
        values.push_back(hertz(random));
        values.push_back(std::round(hertz(random) * 1000) / 1000);  // many near-ties
    }
    for (const double value : values) {
        char expected[400];
        std::snprintf(expected, sizeof expected, "%7.2f", value);
        ASSERT_EQ(frequencyText(value), expected) << value;
    }
}

}  // namespace
}  // namespace analysis

namespace analysis {
namespace {

// The scan as the rule reads (with a full list shedding what the strongest peak so far rules
// out), to hold the estimator's faster form to it.
std::vector<std::uint16_t> CandidatesByTheRule(const std::int32_t* power, unsigned bins, std::uint16_t& strongestBin) {
    bool falling = true;
    std::int32_t prev = 2147483647;
    double strongestPower = 1.0;
    strongestBin = 1;
    std::vector<std::uint16_t> candidates;
    for (unsigned b = 1; b <= bins; ++b) {
        const std::int32_t p = power[b - 1];
        if (falling) {
            falling = p <= prev;
        } else {
            falling = p < prev;
            if (falling && prev > strongestPower / 32) {
                if (prev > strongestPower) {
                    strongestBin = static_cast<std::uint16_t>(b - 1);
                    strongestPower = prev;
                }
                if (candidates.size() == 128) {
                    std::erase_if(candidates, [&](std::uint16_t q) { return !(power[q - 1] > strongestPower / 32); });
                }
                if (candidates.size() < 128) {
                    candidates.push_back(static_cast<std::uint16_t>(b - 1));
                }
            }
        }
        prev = p;
    }
    std::vector<std::uint16_t> kept;
    for (const auto q : candidates) {
        if (power[q - 1] > strongestPower / 32) {
            kept.push_back(q);
        }
    }
    return kept;
}

TEST_F(Pitch, PeakScanFollowsTheRule) {
    std::mt19937 random(21);
    for (int trial = 0; trial < 300; ++trial) {
        // Few distinct levels make flat tops common; a rising ramp of peaks fills the 128
        // candidate places with peaks that the final threshold then drops.
        std::uniform_int_distribution<int> level(0, trial % 3 == 0 ? 3 : 1000);
        SetPeaks({});
        const bool sparse = trial % 7 == 1;  // a few spikes: far fewer than 128 candidates
        for (unsigned k = 0; k < 512; ++k) {
            const std::int32_t value = level(random) * (trial % 5 == 0 ? static_cast<std::int32_t>(k + 1) : 1);
            frame.power[k] = sparse && random() % 16 != 0 ? 0 : value;
        }
        std::uint16_t strongestBin = 0;
        const auto bins = static_cast<std::uint16_t>(512 - trial % 37);
        const auto expected = CandidatesByTheRule(frame.power.get(), bins, strongestBin);
        PitchEstimator estimator(table, {});
        estimator.EstimatePitch(frame, 10309.0, bins, result);
        ASSERT_EQ(
            std::vector<std::uint16_t>(result.candidates.begin(), result.candidates.begin() + result.candidateCount),
            expected)
            << trial;
        ASSERT_EQ(result.strongestBin, strongestBin) << trial;
    }
}

TEST_F(Pitch, FaintPeaksBelowAClearToneDoNotHideIt) {
    // 200 faint peaks fill the candidate list long before the tone at bin 417 comes.
    SetPeaks({});
    for (unsigned k = 0; k < 512; ++k) {
        frame.power[k] = 0;
    }
    for (unsigned k = 2; k < 402; k += 2) {
        frame.power[k] = 40;
    }
    frame.power[416] = 1'000'000;
    PitchEstimator estimator(table, {});
    estimator.EstimatePitch(frame, 10309.0, 512, result);
    ASSERT_EQ(result.candidateCount, 1);
    EXPECT_EQ(result.candidates[0], 417);
    EXPECT_EQ(result.strongestBin, 417);
    EXPECT_GT(result.frequency, 0.0);
}

}  // namespace
}  // namespace analysis
