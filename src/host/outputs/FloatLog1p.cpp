#include "host/outputs/FloatLog1p.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace host {

namespace {

// Below this, rounding 1 + x costs too much of the result's precision; above, the octaves run
// past the bound's range. The detector's levels lie between but for a silent bin's zero.
constexpr double kSmallest = 1.0 / 64.0;
constexpr double kLargest = 1u << 20;
constexpr int kDroppedBits = 52 - 23;  // of a double's fraction, when it is rounded to a float
// The series' and the roundings' error is below 2^-45 of the result, glibc's log1p's below
// 2^-52: a result further than 2^-40 of itself (2^13 units of the last place of a double) from
// a float's rounding boundary rounds as the exact value does, and so as std::log1p's does.
constexpr std::uint64_t kUnsure = 1u << 13;

}  // namespace

FloatLog1p::FloatLog1p() {
    for (int i = 0; i <= kSteps; ++i) {
        const double centre = 1.0 + static_cast<double>(i) / kSteps;
        inverse_[static_cast<std::size_t>(i)] = 1.0 / centre;
        log_[static_cast<std::size_t>(i)] = std::log(centre);
    }
}

float FloatLog1p::operator()(double x) const {
    if (x == 0.0) return 0.0f;
    if (!(x >= kSmallest && x <= kLargest)) return static_cast<float>(std::log1p(x));
    // 1 + x = 2^e m, m in [1, 2); m = c (1 + r) with c the nearest 1 + i/128, |r| <= 2^-8.
    const double y = 1.0 + x;
    const auto bits = std::bit_cast<std::uint64_t>(y);
    const int e = static_cast<int>(bits >> 52) - 1023;
    constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
    const double m = std::bit_cast<double>((bits & kFraction) | (std::uint64_t{1023} << 52));
    const auto i = static_cast<std::size_t>(((bits & kFraction) + (std::uint64_t{1} << 44)) >> 45);
    const double r = (m - (1.0 + static_cast<double>(i) / kSteps)) * inverse_[i];
    const double series =
        r * (1.0 + r * (-1.0 / 2.0 + r * (1.0 / 3.0 + r * (-1.0 / 4.0 + r * (1.0 / 5.0 + r * (-1.0 / 6.0))))));
    const double result = static_cast<double>(e) * std::numbers::ln2 + (log_[i] + series);
    const std::uint64_t dropped = std::bit_cast<std::uint64_t>(result) & ((std::uint64_t{1} << kDroppedBits) - 1);
    const std::uint64_t half = std::uint64_t{1} << (kDroppedBits - 1);
    const std::uint64_t fromHalf = dropped > half ? dropped - half : half - dropped;
    if (fromHalf <= kUnsure) return static_cast<float>(std::log1p(x));
    return static_cast<float>(result);
}

}  // namespace host
