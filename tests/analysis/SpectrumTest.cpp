#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/AnalysisFrame.h"
#include "analysis/Fft.h"
#include "analysis/Normalise.h"
#include "analysis/PowerSpectrum.h"
#include "analysis/Windows.h"

namespace analysis {
namespace {

class Spectrum : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_NE(FrameCreate(frame, 1024, WindowHann, 128, -128), nullptr); }

    void Fill(const std::vector<std::int16_t>& block) { std::copy(block.begin(), block.end(), frame.samples.get()); }

    std::vector<std::int16_t> Samples() const { return {frame.samples.get(), frame.samples.get() + frame.length}; }
    std::vector<std::int32_t> Power() const { return {frame.power.get(), frame.power.get() + frame.length / 2}; }

    AnalysisFrame frame;
};

std::vector<std::int16_t> SineBlock(double bin, double amplitude, double phase = 0.0) {
    std::vector<std::int16_t> block(1024);
    for (unsigned t = 0; t < block.size(); ++t) {
        block[t] =
            static_cast<std::int16_t>(std::lround(amplitude * std::sin(2 * std::numbers::pi * bin * t / 1024 + phase)));
    }
    return block;
}

struct GainCase {
    std::int16_t peak;
    double gain;
};

TEST_F(Spectrum, NormaliseScalesByAPowerOfTwo) {
    const std::vector<GainCase> cases = {{128, 64.0}, {100, 64.0}, {64, 128.0}, {65, 64.0},    {33, 128.0},
                                         {1, 8192.0}, {8192, 1.0}, {8193, 0.5}, {32767, 0.25}, {-32768, 0.25}};
    for (const auto& c : cases) {
        std::vector<std::int16_t> block(1024, 0);
        block[10] = c.peak;
        block[11] = static_cast<std::int16_t>(c.peak / 2);
        Fill(block);
        Normalise(frame);
        EXPECT_EQ(frame.gain, c.gain) << c.peak;
        EXPECT_EQ(frame.samples[10], static_cast<std::int16_t>(std::floor(c.peak * c.gain))) << c.peak;
        EXPECT_LE(std::abs(frame.samples[10]), NormTarget) << c.peak;
    }
}

TEST_F(Spectrum, NormaliseRecordsTheRawExtremes) {
    std::vector<std::int16_t> block(1024, 0);
    block[0] = 120;
    block[5] = -77;
    block[6] = 119;
    Fill(block);
    Normalise(frame);
    EXPECT_EQ(frame.peakMax, 120);
    EXPECT_EQ(frame.peakMin, -77);
    EXPECT_EQ(frame.samples[0], 120 * 64);
}

TEST_F(Spectrum, AllZerosGiveNoGainAndNoPower) {
    Fill(std::vector<std::int16_t>(1024, 0));
    Normalise(frame);
    EXPECT_EQ(frame.gain, 1.0);
    Analyse(frame);
    EXPECT_EQ(Power(), std::vector<std::int32_t>(512, 0));
    EXPECT_EQ(Samples(), std::vector<std::int16_t>(1024, 0));
}

TEST_F(Spectrum, ConstantBlockLandsInTheFirstTwoBins) {
    Fill(std::vector<std::int16_t>(1024, 6400));
    Analyse(frame);
    EXPECT_NEAR(frame.samples[0], 1600, 2);
    EXPECT_EQ(frame.samples[1], 0);
    EXPECT_NEAR(frame.power[0], 2.56e6, 0.01 * 2.56e6);
    EXPECT_NEAR(frame.power[1], frame.power[0] / 4.0, 0.02 * frame.power[0]);
    for (unsigned k = 2; k < 512; ++k) {
        EXPECT_LT(frame.power[k], 100) << k;
    }
}

TEST_F(Spectrum, SineOnBin100) {
    Fill(SineBlock(100, 8000));
    Analyse(frame);
    const auto power = Power();
    EXPECT_EQ(std::max_element(power.begin(), power.end()) - power.begin(), 100);
    EXPECT_NEAR(power[100], 1e6, 0.02e6);
    EXPECT_NEAR(power[99], power[100] / 4.0, 0.02 * power[100]);
    EXPECT_NEAR(power[101], power[100] / 4.0, 0.02 * power[100]);
    EXPECT_LT(power[98], 100);
    EXPECT_LT(power[102], 100);
}

TEST_F(Spectrum, SameBlockTwiceGivesTheSameBits) {
    const auto block = SineBlock(37.3, 5000, 0.4);
    Fill(block);
    Analyse(frame);
    const auto firstSamples = Samples();
    const auto firstPower = Power();
    Fill(block);
    Analyse(frame);
    EXPECT_EQ(Samples(), firstSamples);
    EXPECT_EQ(Power(), firstPower);
}

TEST_F(Spectrum, ReferencePowerOfTheHannFrame) { EXPECT_EQ(frame.referencePower, 1054873.0); }

TEST_F(Spectrum, ReferencePowerByThePlainTransform) {
    // Rebuild the calibration tone and analyse it one butterfly at a time.
    const double omega = 2.0 * std::numbers::pi * 510.0 / 1024.0;
    for (unsigned i = 1; i <= 1024; ++i) {
        frame.samples[i - 1] = static_cast<std::int16_t>(std::nearbyint(8192 * std::sin(omega * i)));
    }
    Normalise(frame);
    EXPECT_EQ(frame.gain, 1.0);
    analyseReference(frame);
    EXPECT_EQ(*std::max_element(frame.power.get(), frame.power.get() + 512), 1054873);
    EXPECT_EQ(frame.power[510], 1054873);
}

// The windowed block against a double-precision DFT with the same scaling and sign. Every
// pass rounds towards minus infinity, so the integer spectrum runs a little low, most at the
// lowest bins (up to about 6 units there); elsewhere it is within one or two units.
TEST_F(Spectrum, TransformMatchesAnExactDft) {
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 300.0);
    std::vector<std::int16_t> block(1024);
    for (unsigned t = 0; t < 1024; ++t) {
        const double x = 2 * std::numbers::pi * t / 1024;
        block[t] =
            static_cast<std::int16_t>(std::clamp(std::lround(4000 * std::sin(43.7 * x) + 2000 * std::sin(87.4 * x + 1) +
                                                             900 * std::cos(131.1 * x) + noise(random)),
                                                 -8192L, 8192L));
    }
    Fill(block);
    ApplyWindow(frame);
    const auto windowed = Samples();
    RealFft(frame);

    double worst = 0;
    double worstAbove32 = 0;
    double total = 0;
    for (unsigned k = 0; k <= 512; ++k) {
        double re = 0;
        double im = 0;
        for (unsigned t = 0; t < 1024; ++t) {
            const double angle = 2 * std::numbers::pi * static_cast<double>((k * t) % 1024) / 1024;
            re += windowed[t] * std::cos(angle);
            im += windowed[t] * std::sin(angle);
        }
        re /= 1024;
        im /= 1024;
        // z[0] holds X[0] and X[512] in its two halves.
        const double gotRe = k == 512 ? frame.samples[1] : frame.samples[2 * k];
        const double gotIm = k == 0 || k == 512 ? 0.0 : frame.samples[2 * k + 1];
        const double error = std::max(std::fabs(gotRe - re), std::fabs(gotIm - im));
        worst = std::max(worst, error);
        if (k > 32) {
            worstAbove32 = std::max(worstAbove32, error);
        }
        total += error;
    }
    EXPECT_LE(worst, 7.0);
    EXPECT_LE(worstAbove32, 5.0);
    EXPECT_LE(total / 513, 2.5);
}

std::vector<std::int16_t> RandomBlock(std::mt19937& random, unsigned length, int lowest, int highest) {
    std::uniform_int_distribution<int> value(lowest, highest);
    std::vector<std::int16_t> block(length);
    for (auto& v : block) {
        v = static_cast<std::int16_t>(value(random));
    }
    return block;
}

// The vectorised transform must give the plain one's bits, also where the sums wrap.
TEST(FastTransform, GivesTheSameBitsAsThePlainOne) {
    std::mt19937 random(11);
    for (const unsigned size : {32u, 64u, 128u, 256u, 512u, 1024u, 2048u, 8192u}) {
        const auto length = static_cast<std::uint16_t>(size);
        AnalysisFrame frame;
        ASSERT_NE(FrameCreate(frame, length, WindowHann, 128, -128), nullptr);
        EXPECT_EQ(frame.fftPlan.vectorised, vectorTransformAvailable() && length >= kVectorMinLength) << length;
        for (int trial = 0; trial < 20; ++trial) {
            const bool wild = trial % 2 == 0;
            const auto block =
                wild ? RandomBlock(random, length, -32768, 32767) : RandomBlock(random, length, -8192, 8192);

            std::copy(block.begin(), block.end(), frame.samples.get());
            RealFft(frame);
            std::vector<std::int16_t> fast(frame.samples.get(), frame.samples.get() + length);
            std::vector<std::int16_t> plain = block;
            realFftReference(plain.data(), length, frame.cosTable.get());
            ASSERT_EQ(fast, plain) << "transform, length " << length << " trial " << trial;

            std::copy(block.begin(), block.end(), frame.samples.get());
            Analyse(frame);
            fast.assign(frame.samples.get(), frame.samples.get() + length);
            const std::vector<std::int32_t> fastPower(frame.power.get(), frame.power.get() + length / 2);
            std::copy(block.begin(), block.end(), frame.samples.get());
            analyseReference(frame);
            ASSERT_EQ(fast, std::vector<std::int16_t>(frame.samples.get(), frame.samples.get() + length))
                << "analysis, length " << length << " trial " << trial;
            ASSERT_EQ(fastPower, std::vector<std::int32_t>(frame.power.get(), frame.power.get() + length / 2))
                << "power, length " << length << " trial " << trial;
        }
    }
}

}  // namespace
}  // namespace analysis
