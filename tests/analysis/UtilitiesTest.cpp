#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/Utilities.h"

namespace analysis {
namespace {

struct MaxIndexCase {
    std::vector<std::int32_t> values;
    std::uint16_t expected;
};

TEST(MaxIndex32, FindsTheFirstLargestAsUnsigned) {
    const std::vector<MaxIndexCase> cases = {
        {{5, 9, 9, 2}, 2},
        {{0, 0, 0}, 1},
        {{2147483647, static_cast<std::int32_t>(0x80000000u)}, 2},
        {{-1, 7}, 1},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MaxIndex32(c.values.data(), static_cast<std::uint16_t>(c.values.size())), c.expected);
    }
}

TEST(Log2Fixed, KnownValues) {
    const std::vector<std::pair<std::uint32_t, std::uint16_t>> cases = {
        {0, 0},          {1, 0},           {2, 256},
        {3, 406},        {100, 1701},      {1000, 2551},
        {65536, 4096},   {1u << 20, 5120}, {0xFFFFFFFFu, 8191},
        {1054873, 5121}, {1u << 31, 7936},
    };
    for (const auto& [value, expected] : cases) {
        EXPECT_EQ(Log2Fixed(value), expected) << value;
    }
}

TEST(Log2Fixed, TableIsTheRoundedLogarithm) {
    // 256 + i has exponent 8 and the next eight bits i, so it reads table entry i directly.
    for (unsigned i = 0; i < 256; ++i) {
        const auto expected = static_cast<unsigned>(std::lround(256.0 * std::log2(1.0 + i / 256.0)));
        EXPECT_EQ(Log2Fixed(256 + i), 2048 + expected) << i;
    }
    const std::vector<std::pair<unsigned, unsigned>> entries = {
        {0, 0}, {1, 1}, {2, 3}, {3, 4}, {11, 16}, {128, 150}, {252, 253}, {253, 254}, {254, 255}, {255, 255}};
    for (const auto& [i, expected] : entries) {
        EXPECT_EQ(Log2Fixed(256 + i) - 2048u, expected) << i;
    }
}

TEST(HighestBit, KeepsOnlyTheTopBit) {
    const std::vector<std::pair<std::uint16_t, std::uint16_t>> cases = {
        {1024, 1024}, {1000, 512}, {1, 1}, {0, 0}, {0xFFFF, 0x8000}};
    for (const auto& [x, expected] : cases) {
        EXPECT_EQ(HighestBit(x), expected) << x;
    }
}

TEST(ShiftSamples, ShiftsArithmeticallyRightAndWrapsLeft) {
    std::vector<std::int16_t> right = {-3, 3, -1, -32768};
    ShiftSamples(right.data(), 4, 1, ShiftDirection::Right);
    EXPECT_EQ(right, (std::vector<std::int16_t>{-2, 1, -1, -16384}));

    std::vector<std::int16_t> left = {-128, 127, 1024, 0x4001};
    ShiftSamples(left.data(), 4, 6, ShiftDirection::Left);
    EXPECT_EQ(left, (std::vector<std::int16_t>{-8192, 8128, 0, 64}));
}

TEST(Power, IsExpOfYTimesLnX) {
    EXPECT_NEAR(Power(2.0, 4.75), 26.908685, 5e-7);
    EXPECT_NEAR(Power(2.0, 1.0 / 12.0), 1.0594631, 5e-8);
    EXPECT_EQ(Power(2.0, 4.75), std::exp(4.75 * std::log(2.0)));
}

}  // namespace
}  // namespace analysis
