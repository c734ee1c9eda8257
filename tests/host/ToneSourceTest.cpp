#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "AudioTestSupport.h"
#include "host/sources/SilenceSource.h"
#include "host/sources/ToneSource.h"

namespace host {
namespace {

using testing::componentAt;
using testing::readSome;
using testing::zeroCrossingFrequency;

struct ToneCase {
    double frequency;
    unsigned rate;
};

std::ostream& operator<<(std::ostream& out, const ToneCase& c) { return out << c.frequency << " Hz at " << c.rate; }

class ToneFrequency : public ::testing::TestWithParam<ToneCase> {};

TEST_P(ToneFrequency, ZeroCrossingsGiveTheFrequency) {
    const auto [frequency, rate] = GetParam();
    ToneSource tone({frequency, 0.5, {}, 0.0, 1});
    const auto samples = readSome(tone, rate, rate * 2);
    ASSERT_EQ(samples.size(), rate * 2);
    EXPECT_NEAR(zeroCrossingFrequency(samples, rate), frequency, frequency * 1e-5);
    EXPECT_NEAR(*std::max_element(samples.begin(), samples.end()), 0.5, 0.01);
    EXPECT_FALSE(tone.ended());
}

INSTANTIATE_TEST_SUITE_P(Rates, ToneFrequency,
                         ::testing::Values(ToneCase{440.0, 11025}, ToneCase{1000.0, 44100}, ToneCase{97.5, 8000},
                                           ToneCase{3333.3, 22050}));

TEST(ToneSource, BlocksOfAnySizeMakeOneUnbrokenWave) {
    ToneSource whole({440.0, 0.8, {0.3}, 0.0, 1});
    const auto expected = readSome(whole, 11025, 5000);
    ToneSource pieces({440.0, 0.8, {0.3}, 0.0, 1});
    std::vector<float> got;
    for (const std::size_t n : {1u, 7u, 1024u, 3u, 2000u, 1965u}) {
        const auto part = readSome(pieces, 11025, n);
        got.insert(got.end(), part.begin(), part.end());
    }
    EXPECT_EQ(got, expected);
}

TEST(ToneSource, PhaseRunsOnAcrossAChangeOfRate) {
    const double frequency = 440.0;
    const double amplitude = 0.5;
    ToneSource tone({frequency, amplitude, {}, 0.0, 1});
    readSome(tone, 11025, 1000);
    const double phase = 1000.0 * frequency / 11025.0;
    EXPECT_NEAR(tone.phase(), phase - std::floor(phase), 1e-9);
    const auto after = readSome(tone, 22050, 2);
    const double expected = amplitude * std::sin(2.0 * std::numbers::pi * phase);
    EXPECT_NEAR(after[0], expected, 1e-6);
    const double next = phase + frequency / 22050.0;
    EXPECT_NEAR(after[1], amplitude * std::sin(2.0 * std::numbers::pi * next), 1e-6);
}

TEST(ToneSource, HarmonicsHaveTheirRelativeLevelsAndThePeakStaysWithinTheAmplitude) {
    ToneSource tone({220.0, 0.9, {0.5, 0.25}, 0.0, 1});
    const unsigned rate = 11025;
    const auto s = readSome(tone, rate, rate);
    const double fundamental = componentAt(s, 0, s.size(), rate, 220.0);
    EXPECT_NEAR(componentAt(s, 0, s.size(), rate, 440.0) / fundamental, 0.5, 0.01);
    EXPECT_NEAR(componentAt(s, 0, s.size(), rate, 660.0) / fundamental, 0.25, 0.01);
    EXPECT_NEAR(fundamental, 0.9 / 1.75, 0.01);
    for (const float x : s) ASSERT_LE(std::fabs(x), 0.9f + 1e-6f);
}

TEST(ToneSource, NoiseIsSeededAndAsLoudAsAsked) {
    const ToneSettings noisy{440.0, 0.0, {}, 0.3, 7};
    ToneSource a(noisy);
    ToneSource b(noisy);
    ToneSettings otherSeed = noisy;
    otherSeed.seed = 8;
    ToneSource c(otherSeed);
    const auto sa = readSome(a, 11025, 20000);
    EXPECT_EQ(sa, readSome(b, 11025, 20000));
    EXPECT_NE(sa, readSome(c, 11025, 20000));
    double power = 0.0;
    for (const float x : sa) power += static_cast<double>(x) * x;
    // Uniform noise of peak p has an RMS of p / sqrt(3).
    EXPECT_NEAR(std::sqrt(power / static_cast<double>(sa.size())), 0.3 / std::sqrt(3.0), 0.005);
}

TEST(SilenceSource, GivesZerosForEver) {
    SilenceSource silence;
    const auto s = readSome(silence, 11025, 3000);
    ASSERT_EQ(s.size(), 3000u);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](float x) { return x == 0.0f; }));
    EXPECT_FALSE(silence.ended());
}

}  // namespace
}  // namespace host
