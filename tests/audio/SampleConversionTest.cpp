#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>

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
    convertSamples(raw.data(), samples.data(), 4, c.zeroLevel);
    EXPECT_EQ(samples[0], c.sample);
    EXPECT_EQ(samples[3], c.sample);
}

INSTANTIATE_TEST_SUITE_P(Examples, Conversion,
                         ::testing::Values(ConversionCase{128, 0, -128}, ConversionCase{128, 128, 0},
                                           ConversionCase{128, 255, 127}, ConversionCase{2, 1, -1},
                                           ConversionCase{2, 130, -128}, ConversionCase{2, 131, -127},
                                           ConversionCase{2, 0, -2}, ConversionCase{0, 200, -56}));

TEST(Conversion, TouchesOnlyTheFirstNSamples) {
    const std::vector<std::uint8_t> raw(8, 129);
    std::vector<std::int16_t> samples(8, 99);
    convertSamples(raw.data(), samples.data(), 6, 128);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{1, 1, 1, 1, 1, 1, 99, 99}));
}

TEST(Conversion, AnOddCountLeavesItsLastByteAlone) {
    const std::vector<std::uint8_t> raw(8, 129);
    std::vector<std::int16_t> samples(8, 99);
    convertSamples(raw.data(), samples.data(), 7, 128);
    EXPECT_EQ(samples, (std::vector<std::int16_t>{1, 1, 1, 1, 1, 1, 99, 99}));
}

TEST(Conversion, ALongBlockConvertsEveryByteAtEveryLevel) {
    std::vector<std::uint8_t> raw(4099);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 37 + i / 256);
    for (const std::uint8_t zeroLevel : std::array<std::uint8_t, 6>{0, 1, 127, 128, 200, 255}) {
        std::vector<std::int16_t> samples(raw.size(), 999);
        convertSamples(raw.data(), samples.data(), static_cast<std::uint16_t>(raw.size()), zeroLevel);
        for (std::size_t i = 0; i + 1 < raw.size(); ++i)
            ASSERT_EQ(samples[i], static_cast<std::int8_t>(static_cast<std::uint8_t>(raw[i] - zeroLevel))) << i;
        EXPECT_EQ(samples.back(), 999);
    }
}

std::array<std::uint8_t, 1024> blockOf(std::uint8_t first24, std::uint8_t a, std::uint8_t b) {
    std::array<std::uint8_t, 1024> block{};
    for (std::size_t i = 0; i < 24; ++i) block[i] = first24;
    for (std::size_t i = 24; i < 1024; ++i) block[i] = (i % 2 == 0) ? a : b;
    return block;
}

TEST(silenceLevel, SkipsTheFirst24BytesAndRoundsHalvesToEven) {
    EXPECT_EQ(silenceLevel(blockOf(255, 64, 64).data()), 64);
    EXPECT_EQ(silenceLevel(blockOf(0, 64, 65).data()), 64);     // 64.5
    EXPECT_EQ(silenceLevel(blockOf(0, 192, 193).data()), 192);  // -63.5 is 192.5
    EXPECT_EQ(silenceLevel(blockOf(0, 2, 3).data()), 2);        // 2.5
    EXPECT_EQ(silenceLevel(blockOf(0, 3, 4).data()), 4);        // 3.5
    EXPECT_EQ(silenceLevel(blockOf(0, 255, 255).data()), 255);  // -1
}

// What a block of sound tells about the card's silence: only silence may move the level away
// from 128.
struct BlockLevelCase {
    const char* what;
    std::function<std::uint8_t(int)> byteAt;
    std::uint8_t level;
};

class LevelOfABlock : public ::testing::TestWithParam<BlockLevelCase> {};

TEST_P(LevelOfABlock, MovesFrom128OnlyForSilence) {
    std::array<std::uint8_t, 1024> block{};
    for (int i = 0; i < 1024; ++i) block[static_cast<std::size_t>(i)] = GetParam().byteAt(i);
    EXPECT_EQ(silenceLevel(block.data()), GetParam().level) << GetParam().what;
}

std::uint8_t loudTone(int i, double amplitude) {
    // 1760 Hz at 10000 samples per second, as the card's ADC makes it.
    return static_cast<std::uint8_t>(
        std::clamp(std::lround(amplitude * 128 * std::sin(2 * std::numbers::pi * 1760 * i / 10000.0)) + 128, 0L, 255L));
}

INSTANTIATE_TEST_SUITE_P(
    Blocks, LevelOfABlock,
    ::testing::Values(BlockLevelCase{"a signed card's silence, noise of a few steps around 0",
                                     [](int i) { return static_cast<std::uint8_t>((i * 7) % 5 - 2); }, 0},
                      BlockLevelCase{"a signed card's silence just below 0",
                                     [](int i) { return static_cast<std::uint8_t>(i % 3 == 0 ? 254 : 255); }, 255},
                      BlockLevelCase{"a tone at -1 dBFS already playing on an unsigned card",
                                     [](int i) { return loudTone(i, 0.95); }, 128},
                      BlockLevelCase{"the same tone clipped by the converter", [](int i) { return loudTone(i, 1.5); },
                                     128},
                      BlockLevelCase{"a level of 2 with one click in it",
                                     [](int i) { return static_cast<std::uint8_t>(i == 500 ? 40 : 2); }, 128}),
    [](const ::testing::TestParamInfo<BlockLevelCase>& param) { return "case" + std::to_string(param.index); });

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
                         ::testing::Values(LevelCase{2, 2}, LevelCase{64, 64}, LevelCase{65, 128}, LevelCase{128, 128},
                                           LevelCase{191, 128}, LevelCase{192, 192}, LevelCase{255, 255},
                                           LevelCase{0, 0}));

}  // namespace
}  // namespace audio
