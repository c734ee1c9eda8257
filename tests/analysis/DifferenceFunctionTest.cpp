#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "analysis/DifferenceFunction.h"
#include "analysis/PeriodChoice.h"

namespace analysis {
namespace {

std::vector<std::int16_t> RandomBlock(std::uint32_t seed, int magnitude, unsigned length = 1024) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> value(-magnitude, magnitude);
    std::vector<std::int16_t> block(length);
    for (auto& x : block) x = static_cast<std::int16_t>(value(random));
    return block;
}

// Held to the definition summed term by term, on blocks as Normalise leaves them (multiples of
// 64 up to 8192, which the scaling keeps whole) and on full-scale 16-bit ones.
TEST(DifferenceFunction, IsTheSumOfSquaredDifferences) {
    for (const int magnitude : {128, 32767}) {
        auto block = RandomBlock(7, magnitude);
        if (magnitude == 128) {
            for (auto& x : block) x = static_cast<std::int16_t>(x * 64);
        }
        const int shift = magnitude == 128 ? 4 : 6;
        DifferenceFunction function(1024);
        function.compute(block, 400);
        ASSERT_EQ(function.maxLag(), 400u);
        double runningSum = 0;
        for (unsigned lag = 1; lag <= 400; ++lag) {
            std::int64_t expected = 0;
            for (unsigned t = 0; t < 1024 - 400; ++t) {
                const std::int64_t change = (block[t] >> shift) - (block[t + lag] >> shift);
                expected += change * change;
            }
            ASSERT_EQ(function.difference(lag), expected) << magnitude << " lag " << lag;
            runningSum += static_cast<double>(expected);
            ASSERT_EQ(function.normalised(lag), static_cast<double>(expected) * lag / runningSum);
        }
    }
}

TEST(DifferenceFunction, DotProductsAreExactAtTheirBound) {
    for (unsigned count = 0; count <= 1024; count += 57) {
        auto a = RandomBlock(count + 1, 512, count);
        auto b = RandomBlock(count + 2, 512, count);
        if (count > 0) {
            a[0] = -512;
            b[0] = -512;
        }
        std::int64_t expected = 0;
        for (unsigned i = 0; i < count; ++i) expected += std::int64_t{a[i]} * b[i];
        EXPECT_EQ(dotProduct(a.data(), b.data(), count), expected) << count;
        if (count >= 4) {
            std::int32_t four[4];
            dotProducts4(a.data(), b.data(), count - 3, four);
            for (unsigned k = 0; k < 4; ++k) {
                EXPECT_EQ(four[k], dotProduct(a.data(), b.data() + k, count - 3)) << count << " + " << k;
            }
        }
    }
    const std::vector<std::int16_t> extreme(1024, 512);
    EXPECT_EQ(dotProduct(extreme.data(), extreme.data(), 1024), 512 * 512 * 1024);
}

TEST(DifferenceFunction, SilenceIsNotPeriodic) {
    DifferenceFunction function(1024);
    function.compute(std::vector<std::int16_t>(1024, 0), 400);
    EXPECT_EQ(function.normalised(50), 1.0);
    EXPECT_EQ(choosePeriod(function, 2, 0.15).aperiodicity, 1.0);
}

// A pattern repeated exactly: its dips at 37, 74, ... are all perfect; the first one is the period.
TEST(PeriodChoice, TheFirstDipBelowTheThresholdIsThePeriod) {
    const auto pattern = RandomBlock(3, 100, 37);
    std::vector<std::int16_t> block(1024);
    for (unsigned t = 0; t < block.size(); ++t) block[t] = pattern[t % 37];
    DifferenceFunction function(1024);
    function.compute(block, 400);
    const PeriodChoice choice = choosePeriod(function, 2, 0.15);
    EXPECT_EQ(choice.lag, 37u);
    EXPECT_NEAR(choice.period, 37.0, 0.01);
    EXPECT_EQ(choice.aperiodicity, 0.0);
}

}  // namespace
}  // namespace analysis
