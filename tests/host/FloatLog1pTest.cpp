// The detector's log1p gives std::log1p's float to the bit: over the magnitudes a transform of
// the card's samples gives, and where its own sum is too close to call.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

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

}  // namespace
}  // namespace host
