#pragma once

#include <cmath>
#include <cstdint>

namespace analysis {

// The integer forms of the transform are defined on 16-bit words: sums and differences wrap,
// halvings are arithmetic shifts, and a product with a Q15 coefficient keeps the upper half of
// the exact 32-bit product. These helpers spell that out without relying on signed overflow.

[[nodiscard]] constexpr std::int16_t wrap16(std::int32_t value) noexcept {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<std::uint32_t>(value)));
}

[[nodiscard]] constexpr std::int16_t add16(std::int16_t a, std::int16_t b) noexcept {
    return wrap16(std::int32_t{a} + std::int32_t{b});
}

[[nodiscard]] constexpr std::int16_t sub16(std::int16_t a, std::int16_t b) noexcept {
    return wrap16(std::int32_t{a} - std::int32_t{b});
}

[[nodiscard]] constexpr std::int16_t neg16(std::int16_t a) noexcept { return wrap16(-std::int32_t{a}); }

// Floor of a / 2.
[[nodiscard]] constexpr std::int16_t half16(std::int16_t a) noexcept {
    return static_cast<std::int16_t>(std::int32_t{a} >> 1);
}

// Upper 16 bits of the exact signed product: floor(p * q / 65536). Never out of range.
[[nodiscard]] constexpr std::int16_t mulHigh(std::int16_t p, std::int16_t q) noexcept {
    return static_cast<std::int16_t>((std::int32_t{p} * std::int32_t{q}) >> 16);
}

// re^2 + im^2, each square exact, the sum as a signed 32-bit word (it can only wrap when
// both parts are -32768).
[[nodiscard]] constexpr std::int32_t powerOf(std::int16_t re, std::int16_t im) noexcept {
    const std::int64_t sum = std::int64_t{re} * re + std::int64_t{im} * im;
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(sum));
}

// Round to nearest, halves to even (the default rounding mode), saturated to 16 bits so that
// no value, however wild, turns into undefined behaviour; NaN gives 0.
[[nodiscard]] inline std::int16_t roundToInt16(double value) noexcept {
    const double rounded = std::nearbyint(value);
    if (!(rounded == rounded)) {
        return 0;
    }
    if (rounded >= 32767.0) {
        return 32767;
    }
    if (rounded <= -32768.0) {
        return -32768;
    }
    return static_cast<std::int16_t>(rounded);
}

}  // namespace analysis
