#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace views {

// Every data file is DOS text: each line ends in CR LF.
inline constexpr std::string_view kLineEnd = "\r\n";

// x with exactly `decimals` decimals (correctly rounded), a leading "-" when x is negative,
// right-aligned with leading blanks to at least `width` characters and never cut. A value that
// is not a number or infinite is written as "nan" or "inf" rather than as digits it does not have.
[[nodiscard]] std::string formatFixed(double x, int width, int decimals);

// The decimal integer n right-aligned with leading blanks to at least `width` characters.
[[nodiscard]] std::string formatInt(std::int64_t n, int width);

// A field read as a number: leading blanks allowed, then an optional sign, digits, an optional
// fraction and exponent, and nothing after it. Nothing when the field is not such a number or
// its value is beyond a double.
[[nodiscard]] std::optional<double> readNumberField(std::string_view field) noexcept;

// Splits off the next word of a line whose numbers are separated by blanks or tabs: the blanks
// and tabs before it are skipped, and the word runs up to the next blank, tab or the end. Gives
// an empty word at the end of the line.
[[nodiscard]] std::string_view nextWord(std::string_view& rest) noexcept;

}  // namespace views
