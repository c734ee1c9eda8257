#pragma once

#include <cstdint>

namespace analysis {

// 1-based index of the first largest value, compared as unsigned 32-bit numbers; 1 when all
// are zero (or when count is 0, so that callers never index before the array).
[[nodiscard]] std::uint16_t MaxIndex32(const std::int32_t* values, std::uint16_t count) noexcept;

// Base-2 logarithm in 8.8 fixed point: 256 * exponent + table value of the next 8 bits.
// 0 and 1 give 0; the dropped low bits make it err low by up to about 2 units.
[[nodiscard]] std::uint16_t Log2Fixed(std::uint32_t value) noexcept;

// x raised to y, as exp(y * ln x): every caller raises 2.0, and this form is what fixes the
// last bits of the note table.
[[nodiscard]] double Power(double x, double y) noexcept;

// The highest set bit of x as a value (0x8000 >> k), or 0 when x is 0.
[[nodiscard]] std::uint16_t HighestBit(std::uint16_t x) noexcept;

enum class ShiftDirection : std::uint8_t { Left, Right };

// Shifts every value in place by k (0..15; larger k is taken as 15). Right shifts keep the
// sign (floor division); left shifts are 16-bit and lose the bits shifted out of the word.
void ShiftSamples(std::int16_t* values, std::uint16_t count, unsigned k, ShiftDirection direction) noexcept;

}  // namespace analysis
