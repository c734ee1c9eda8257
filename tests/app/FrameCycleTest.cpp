// One frame cycle at a time on a fresh machine whose card hears a tone the test sets.
#include <cmath>
#include <numbers>
#include <vector>

#include <gtest/gtest.h>

#include "StartUpFixture.h"
#include "support/TestSources.h"

namespace app_test {
namespace {

struct Shown {
    std::uint64_t frame;
    machine::Nanos handOver;
    std::int16_t peakMax;
    analysis::PitchResult result;
};

class FrameCycle : public ::testing::Test {
protected:
    FrameCycle() { rig.machine().soundCard()->setSource(&tone); }

    // Runs the program to its main loop, then body with frame cycles recorded in `shown`.
    void run(const std::function<void(app::Program&)>& body) {
        rig.runToMainLoop([&](app::Program& p) {
            p.hooks.frameShown = [this](const app::FrameReport& r) {
                shown.push_back({r.frame, r.handOver, r.peakMax, *r.result});
                heardBefore.push_back(r.heardBefore);
            };
            p.hooks.blockCaptured = [this](std::span<const std::int16_t> block, double) {
                blocks.emplace_back(block.begin(), block.end());
            };
            body(p);
        });
    }
    void cycles(app::Program& p, int n) {
        for (int i = 0; i < n; ++i) p.frameCycle();
    }

    // A sine whose peak is set in steps of the card's 8-bit converter; silence until set.
    test_support::SineSource tone;
    TunerRig rig;
    std::vector<Shown> shown;
    std::vector<std::vector<std::int16_t>> blocks;
    std::vector<double> heardBefore;
};

// With a step shorter than the block, the card hands over the block start-up left, then the
// input's first block whole, then a step at a time; each step's frame says how much of its block
// came before, and comes a step after the last.
TEST_F(FrameCycle, AShorterStepHandsOverAStepAtATime) {
    run([&](app::Program& p) {
        p.Settings.blockStep = 256;
        tone.amplitude = 0.5;
        cycles(p, 7);
        const double rate = p.values.EffectiveRate;
        ASSERT_EQ(blocks.size(), 7u);
        const std::vector<std::size_t> lengths = {1024, 1024, 256, 256, 256, 256, 256};
        for (std::size_t i = 0; i < blocks.size(); ++i) {
            EXPECT_EQ(blocks[i].size(), lengths[i]) << "frame " << i + 1;
            EXPECT_EQ(heardBefore[i], lengths[i] == 1024 ? 0.0 : 768.0 / rate) << "frame " << i + 1;
        }
        for (std::size_t i = 2; i < shown.size(); ++i) {
            const double seconds = static_cast<double>(shown[i].handOver - shown[i - 1].handOver) / machine::kSecond;
            EXPECT_NEAR(seconds, 256.0 / rate, 0.002) << "frame " << i + 1;
        }
        EXPECT_EQ(shown.back().result.note, 58);
    });
}

struct PeakCase {
    double peakSteps;
    std::int16_t peakMax;
    bool silent;
};

class PeakOfTheBlock : public FrameCycle, public ::testing::WithParamInterface<PeakCase> {};

// A block whose largest sample is 4 or less is silence; 5 is analysed.
TEST_P(PeakOfTheBlock, DecidesBetweenSilenceAndAnalysis) {
    run([&](app::Program& p) {
        tone.amplitude = GetParam().peakSteps / 128.0;
        cycles(p, 3);  // the first block handed over was captured before the tone changed
        const Shown& last = shown.back();
        EXPECT_EQ(last.peakMax, GetParam().peakMax);
        if (GetParam().silent) {
            EXPECT_EQ(last.result.note, -1);
            EXPECT_EQ(last.result.frequency, 0.0);
            EXPECT_EQ(last.result.cents, 0);
            EXPECT_EQ(last.result.frequencyText.str(), "      ");
            EXPECT_TRUE(last.result.outOfRange);
        } else {
            EXPECT_EQ(last.result.note, 58);
            EXPECT_NEAR(last.result.frequency, 440.0, 1.0);
            EXPECT_FALSE(last.result.outOfRange);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(Peaks, PeakOfTheBlock,
                         ::testing::Values(PeakCase{0.0, 0, true}, PeakCase{4.0, 4, true}, PeakCase{5.0, 5, false},
                                           PeakCase{64.0, 64, false}));

TEST_F(FrameCycle, SilentFramesShowBlanksAndPutTheLastValidResultBack) {
    run([&](app::Program& p) {
        tone.amplitude = 64.0 / 128.0;
        cycles(p, 4);
        const analysis::PitchResult valid = p.PitchResult;
        ASSERT_EQ(valid.note, 58);
        tone.amplitude = 0.0 / 128.0;
        cycles(p, 5);
        for (std::size_t i = shown.size() - 4; i < shown.size(); ++i) EXPECT_EQ(shown[i].result.note, -1);
        EXPECT_EQ(p.PitchResult.note, valid.note);
        EXPECT_EQ(p.PitchResult.frequency, valid.frequency);
        EXPECT_EQ(p.PitchResult.frequencyText.str(), valid.frequencyText.str());
        EXPECT_FALSE(p.PitchResult.outOfRange);
        // The indicators were handed the last valid result as the previous one.
        EXPECT_EQ(p.savedResult.note, valid.note);
    });
}

TEST_F(FrameCycle, TheSmoothingGoesOnAcrossSilence) {
    rig.folder().writeSettings("SMOOTHING=0.5\n");
    run([&](app::Program& p) {
        tone.frequency = 445.0;  // 20 cents above the A
        tone.amplitude = 64.0 / 128.0;
        cycles(p, 3);
        const std::int16_t before = shown.back().result.cents;
        tone.amplitude = 0.0 / 128.0;
        cycles(p, 3);
        tone.amplitude = 64.0 / 128.0;
        cycles(p, 2);
        // Picked up where it was, not from 0: the next value lies between it and 20.
        const std::int16_t after = shown.back().result.cents;
        EXPECT_GT(before, 5);
        EXPECT_GE(after, before);
        EXPECT_LE(after, 21);
    });
}

TEST_F(FrameCycle, FramesAreCountedAndHandedOverOneBlockApart) {
    run([&](app::Program& p) {
        cycles(p, 4);
        ASSERT_EQ(shown.size(), 4u);
        const double block = 1024.0 / p.values.EffectiveRate * machine::kSecond;
        for (std::size_t i = 0; i < shown.size(); ++i) EXPECT_EQ(shown[i].frame, i + 1);
        for (std::size_t i = 1; i < shown.size(); ++i)
            EXPECT_NEAR(static_cast<double>(shown[i].handOver - shown[i - 1].handOver), block, block * 0.01);
    });
}

TEST_F(FrameCycle, TheRawBlockIsWhatTheCardHeard) {
    run([&](app::Program& p) {
        tone.amplitude = 20.0 / 128.0;
        cycles(p, 3);
        ASSERT_EQ(blocks.size(), 3u);
        const auto [lo, hi] = std::minmax_element(blocks.back().begin(), blocks.back().end());
        EXPECT_EQ(*hi, 20);
        EXPECT_EQ(*lo, -20);
        EXPECT_EQ(shown.back().peakMax, 20);
    });
}

}  // namespace
}  // namespace app_test
