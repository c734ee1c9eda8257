#pragma once
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace host {

// A finite real written as a whole word ("440", "2.5", "1e3"), as the command line gives it.
inline std::optional<double> parseReal(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value)) return std::nullopt;
    return value;
}

}  // namespace host
