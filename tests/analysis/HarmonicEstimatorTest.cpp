#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/HarmonicEstimator.h"
#include "analysis/SynthesisedBlocks.h"

namespace analysis {
namespace {

using testing::BlockPath;
using testing::CentsBetween;
using testing::NoiseBlock;
using testing::Tone;
using testing::ToneBlock;

class Harmonic : public ::testing::Test {
protected:
    HarmonicEstimator MakeHarmonic(double smoothing = 0.0) { return {path.table, path.Settings(smoothing), 1024}; }
    PitchEstimator MakePeak() { return {path.table, path.Settings()}; }

    // What the harmonic estimator names the block: a note, or 0 when it names none in range.
    std::int16_t NamedNote(const std::vector<std::int16_t>& block, HarmonicEstimator& harmonic) {
        EXPECT_TRUE(path.Run(block, harmonic, result));
        return result.outOfRange ? std::int16_t{0} : result.note;
    }

    BlockPath path;
    PitchResult result;
};

// Seven tones an octave, from the lowest A to 4 kHz, off the note grid as often as on it.
TEST_F(Harmonic, PureTonesReadWithinHalfACent) {
    HarmonicEstimator harmonic = MakeHarmonic();
    for (double frequency = 27.5; frequency <= 4000.0; frequency *= std::pow(2.0, 1.0 / 7)) {
        ASSERT_TRUE(path.Run(ToneBlock({frequency, {1.0}, 100.0}), harmonic, result));
        EXPECT_NEAR(CentsBetween(result.frequency, frequency), 0.0, 0.5) << frequency;
    }
}

// The lowest strong peak is often the second or third harmonic: on a low string, or when the
// fundamental is missing altogether. The original rule then reads an octave or a twelfth high.
TEST_F(Harmonic, WeakOrMissingFundamentalIsReadAtItsOwnNote) {
    struct Case {
        const char* what;
        Tone tone;
        std::int16_t note;
        std::int16_t peakNote;
    };
    const std::vector<Case> cases = {
        {"A2, harmonics 2..8 only", {110.0, {0, 1, 1, 1, 1, 1, 1, 1}, 20.0}, 34, 46},
        {"E1, a low string", {41.2034, {0.08, 1.0, 0.9, 0.6, 0.4, 0.3, 0.2, 0.1}, 35.0}, 17, 29},
        {"G1, fundamental and octave faint", {48.9994, {0.05, 0.1, 1.0, 0.5, 0.4, 0.3}, 45.0}, 20, 39},
        {"D3, harmonics 2..8 only", {146.832, {0, 1, 1, 1, 1, 1, 1, 1}, 20.0}, 39, 51},
    };
    for (const Case& c : cases) {
        HarmonicEstimator harmonic = MakeHarmonic();
        EXPECT_EQ(NamedNote(ToneBlock(c.tone), harmonic), c.note) << c.what;
        EXPECT_NEAR(CentsBetween(result.frequency, c.tone.frequency), 0.0, 1.0) << c.what;
        PitchEstimator peak = MakePeak();
        ASSERT_TRUE(path.Run(ToneBlock(c.tone), peak, result));
        EXPECT_EQ(result.note, c.peakNote) << c.what;
    }
}

TEST_F(Harmonic, NoiseNamesNoNote) {
    HarmonicEstimator harmonic = MakeHarmonic();
    for (const double deviation : {3.0, 12.0, 40.0}) {
        for (std::uint64_t seed = 1; seed <= 20; ++seed) {
            EXPECT_EQ(NamedNote(NoiseBlock(seed, deviation), harmonic), 0) << deviation << " " << seed;
            EXPECT_EQ(result.frequency, 0.0);
            EXPECT_EQ(result.frequencyText, "      ");
        }
    }
}

// A block that starts in silence and ends in a note: the note, or no note, never another one.
// Digital silence matters most: where the lagged window first meets the note, d' dips.
TEST_F(Harmonic, SilenceThenNoteNamesTheNoteOrNone) {
    struct Case {
        Tone tone;
        double noise;
        std::int16_t note;
    };
    const std::vector<Case> cases = {
        {{196.0, {1.0, 0.6, 0.4, 0.3, 0.2}, 25.0}, 0.5, 44},
        {{110.0, {0, 1, 1, 1, 1, 1, 1, 1}, 12.0}, 0.0, 34},
    };
    for (const Case& c : cases) {
        HarmonicEstimator harmonic = MakeHarmonic();
        for (unsigned silent = 0; silent <= 1000; silent += 20) {
            const std::int16_t note = NamedNote(ToneBlock(c.tone, silent, c.noise, silent), harmonic);
            EXPECT_TRUE(note == c.note || note == 0) << silent << " silent samples: " << note;
            if (silent <= 200) {
                EXPECT_EQ(note, c.note) << silent;
            }
            if (silent >= 700) {
                EXPECT_EQ(note, 0) << silent;
            }
        }
    }
}

// A plucked note dying into the converter's hiss: it stays named while it stands out, and the
// blocks where only the hiss is left name nothing.
TEST_F(Harmonic, DecayingTailEndsInNoNote) {
    const Tone tone{110.0, {0.5, 1.0, 0.7, 0.5, 0.3, 0.2}, 60.0};
    const double decay = std::pow(0.1, 1.0 / 10309.0);  // 20 dB a second
    HarmonicEstimator harmonic = MakeHarmonic();
    std::vector<std::int16_t> named;
    for (unsigned block = 0; block < 40; ++block) {
        named.push_back(NamedNote(ToneBlock(tone, block, 2.0, 0, decay, block * 1024.0), harmonic));
    }
    for (unsigned block = 0; block < named.size(); ++block) {
        EXPECT_TRUE(named[block] == 34 || named[block] == 0) << "block " << block << ": " << named[block];
    }
    EXPECT_EQ(named.front(), 34);
    EXPECT_EQ(named.back(), 0);
}

TEST_F(Harmonic, SmoothingCarriesItsOwnPreviousDeviation) {
    const double sharp = 440.0 * std::pow(2.0, 10.0 / 1200);
    HarmonicEstimator harmonic = MakeHarmonic(0.5);
    std::vector<int> cents;
    for (int block = 0; block < 3; ++block) {
        EXPECT_EQ(NamedNote(ToneBlock({sharp, {1.0, 0.5}, 80.0}), harmonic), 58);
        cents.push_back(result.cents);
    }
    EXPECT_EQ(cents, (std::vector<int>{5, 8, 9}));
    EXPECT_EQ(harmonic.prevCents(), 9.0);
}

TEST_F(Harmonic, RangeEdgesAndReadOutAsTheOriginalRule) {
    struct Case {
        double frequency;
        std::int16_t note;
        std::int16_t tolerance;
        bool outOfRange;
    };
    const std::vector<Case> cases = {
        {27.5, 10, 4, true}, {29.1352, 11, 3, false}, {440.0, 58, 1, false}, {4186.009, 97, 1, false}};
    for (const Case& c : cases) {
        HarmonicEstimator harmonic = MakeHarmonic();
        ASSERT_TRUE(path.Run(ToneBlock({c.frequency, {1.0}, 100.0}), harmonic, result));
        EXPECT_EQ(result.note, c.note) << c.frequency;
        EXPECT_EQ(result.tolerance, c.tolerance) << c.frequency;
        EXPECT_EQ(result.outOfRange, c.outOfRange) << c.frequency;
        EXPECT_EQ(result.frequencyText, frequencyText(result.frequency)) << c.frequency;
    }
}

}  // namespace
}  // namespace analysis
