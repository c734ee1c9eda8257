#pragma once
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <numbers>
#include <vector>

namespace host {

// static_cast<float>(std::log1p(x)) for x >= 0, to the bit, at a fraction of its cost: a table
// and a short series give log1p far closer than a float's rounding needs, and where that result
// lies too near the middle between two floats to tell which way the exact one rounds (about one
// time in 30000), or x is outside the range the bound below holds for, std::log1p itself is asked.
class FloatLog1p {
public:
    FloatLog1p();
    // Inline, so a loop over a spectrum's bins overlaps them.
    [[nodiscard]] float operator()(double x) const {
        if (!(x >= kSmallest && x <= kLargest)) return alone(x);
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
        constexpr std::uint64_t kHalf = std::uint64_t{1} << (kDroppedBits - 1);
        const std::uint64_t fromHalf = dropped > kHalf ? dropped - kHalf : kHalf - dropped;
        if (fromHalf <= kUnsure) return alone(x);
        return static_cast<float>(result);
    }

    // out[k] = (*this)(x[k]) for k < n, four at a time.
    void operator()(const double* x, float* out, std::size_t n) const;

private:
    // Below this, rounding 1 + x costs too much of the result's precision; above, the octaves
    // run past the bound's range. The detector's levels lie between but for a silent bin's zero.
    static constexpr double kSmallest = 1.0 / 64.0;
    static constexpr double kLargest = 1u << 20;
    static constexpr int kDroppedBits = 52 - 23;  // of a double's fraction, when it is rounded to a float
    // The series' and the roundings' error is below 2^-45 of the result, glibc's log1p's below
    // 2^-52: a result further than 2^-40 of itself (2^13 units of the last place of a double)
    // from a float's rounding boundary rounds as the exact value does, and so as std::log1p's.
    static constexpr std::uint64_t kUnsure = 1u << 13;
    static constexpr int kSteps = 128;  // table steps per octave of 1 + x

    // std::log1p's own float, for zero too.
    [[nodiscard]] static float alone(double x);

    std::array<double, kSteps + 1> inverse_{};
    std::array<double, kSteps + 1> log_{};
    mutable std::vector<char> left_;  // per value of a batch, whether it is left to alone()
};

}  // namespace host
