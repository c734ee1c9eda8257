#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "AudioTestRig.h"
#include "audio/SampleConversion.h"

namespace audio {
namespace {

struct ConversionCase {
    std::uint8_t zeroLevel;
    std::uint8_t raw;
    std::int16_t sample;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, SubtractsTheSilenceLevelModulo256) {
    const ConversionCase c = GetParam();
    // The byte under test sits in both halves of a pair.
    const std::array<std::uint8_t, 4> raw = {c.raw, 7, 7, c.raw};
    std::array<std::int16_t, 4> samples{};
    ConvertSamples(raw.data(), samples.data(), 4, c.zeroLevel);
    EXPECT_EQ(samples[0], c.sample);
    EXPECT_EQ(samples[3], c.sample);
}

INSTANTIATE_TEST_SUITE_P(
    Examples, Conversion,
    ::testing::Values(ConversionCase{128, 0, -128}, ConversionCase{128, 128, 0},
                      ConversionCase{128, 255, 127}, ConversionCase{2, 1, -1},
                      ConversionCase{2, 130, -128}, ConversionCase{2, 131, -127},
                      ConversionCase{2, 0, -2}, ConversionCase{0, 200, -56}));

TEST(Conversion, TouchesOnlyTheFirstNSamples) {
    const std::vector<std::uint8_t> raw(8, 129);
    std::vector<std::int16_t> samples(8, 99);
    ConvertSamples(raw.data(), samples.data(), 6, 128);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{1, 1, 1, 1, 1, 1, 99, 99}));
}

std::array<std::uint8_t, 1024> blockOf(std::uint8_t first24, std::uint8_t a, std::uint8_t b) {
    std::array<std::uint8_t, 1024> block{};
    for (std::size_t i = 0; i < 24; ++i) block[i] = first24;
    for (std::size_t i = 24; i < 1024; ++i) block[i] = (i % 2 == 0) ? a : b;
    return block;
}

TEST(SilenceLevel, SkipsTheFirst24BytesAndRoundsHalvesToEven) {
    EXPECT_EQ(SilenceLevel(blockOf(255, 64, 64).data()), 64);
    EXPECT_EQ(SilenceLevel(blockOf(0, 64, 65).data()), 64);    // 64.5
    EXPECT_EQ(SilenceLevel(blockOf(0, 192, 193).data()), 192);  // -63.5 is 192.5
    EXPECT_EQ(SilenceLevel(blockOf(0, 2, 3).data()), 2);        // 2.5
    EXPECT_EQ(SilenceLevel(blockOf(0, 3, 4).data()), 4);        // 3.5
    EXPECT_EQ(SilenceLevel(blockOf(0, 255, 255).data()), 255);  // -1
}

// The card's first block, captured from a source whose bytes are all `byte`, sets the level.
struct LevelCase {
    std::uint8_t byte;
    std::uint8_t zeroLevel;
};

class MeasuredLevel : public ::testing::TestWithParam<LevelCase> {};

TEST_P(MeasuredLevel, StaysOnlyWhen64OrMoreAwayFrom128) {
    test::AudioRig rig;
    test::ConstantSource source(GetParam().byte);
    rig.card().setSource(&source);
    std::vector<std::int16_t> block(1024);
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        // The first block handed out is the one the level was measured on.
        rig.sb.SbGetBlock(block.data(), 1024);
    }),
              0);
    EXPECT_EQ(rig.sb.ZeroLevel(), GetParam().zeroLevel);
    const auto expected = static_cast<std::int16_t>(
        static_cast<std::int8_t>(static_cast<std::uint8_t>(GetParam().byte - GetParam().zeroLevel)));
    EXPECT_EQ(block[0], expected);
    EXPECT_EQ(block[1023], expected);
}

INSTANTIATE_TEST_SUITE_P(Levels, MeasuredLevel,
                         ::testing::Values(LevelCase{2, 2}, LevelCase{64, 64}, LevelCase{65, 128},
                                           LevelCase{128, 128}, LevelCase{191, 128},
                                           LevelCase{192, 192}, LevelCase{255, 255},
                                           LevelCase{0, 0}));

}  // namespace
}  // namespace audio
