// The detector's log1p gives std::log1p's float to the bit: over the magnitudes a transform of
// the card's samples gives, and where its own sum is too close to call.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <vector>

#include "host/outputs/FloatLog1p.h"

namespace host {
namespace {

TEST(FloatLog1pTest, GivesTheFloatOfLog1pOverTheMagnitudes) {
    const FloatLog1p log1p;
    // Every 97th float from zero to beyond the loudest bin, as the detector scales them.
    int differ = 0;
    for (auto bits = std::bit_cast<std::uint32_t>(0.0f); std::bit_cast<float>(bits) < 70000.0f; bits += 97) {
        const double x = static_cast<double>(std::bit_cast<float>(bits)) / 4.0;
        if (std::bit_cast<std::uint32_t>(log1p(x)) != std::bit_cast<std::uint32_t>(static_cast<float>(std::log1p(x))))
            ++differ;
    }
    EXPECT_EQ(differ, 0);
}

TEST(FloatLog1pTest, GivesTheFloatOfLog1pOutsideItsRange) {
    const FloatLog1p log1p;
    for (const double x : {0.0, 1e-300, 1e-9, 1.0 / 64.0 - 1e-12, 1.0 / 64.0, 1e6, 1048576.0, 1048577.0, 1e30}) {
        EXPECT_EQ(std::bit_cast<std::uint32_t>(log1p(x)),
                  std::bit_cast<std::uint32_t>(static_cast<float>(std::log1p(x))))
            << x;
    }
}

TEST(FloatLog1pTest, FourAtATimeGivesTheSame) {
    const FloatLog1p log1p;
    // Whole fours and a remainder, each four mixing the ranges, and many values near 1.
    std::vector<double> x = {0.0, 1e-9, 0.3, 4096.0, 1.0 / 64.0, 2e6, 7.25, 0.0, 1e-3, 1.0, 2.0, 3.0, 1e5};
    for (auto bits = std::bit_cast<std::uint32_t>(0.5f); bits < std::bit_cast<std::uint32_t>(2.0f); bits += 1001)
        x.push_back(std::bit_cast<float>(bits));
    std::vector<float> out(x.size());
    log1p(x.data(), out.data(), x.size());
    int differ = 0;
    for (std::size_t k = 0; k < x.size(); ++k)
        if (std::bit_cast<std::uint32_t>(out[k]) != std::bit_cast<std::uint32_t>(static_cast<float>(std::log1p(x[k]))))
            ++differ;
    EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace host
