#include "views/DataFileNumbers.h"

#include <cmath>
#include <cstdio>
#include <vector>

#include "settings/ValueParsers.h"

namespace views {

std::string formatFixed(double x, int width, int decimals) {
    if (x == 0.0) {
        x = 0.0;  // a negative zero is not a negative value
    }
    const int length = std::snprintf(nullptr, 0, "%*.*f", width, decimals, x);
    if (length <= 0) {
        return {};
    }
    std::vector<char> text(static_cast<std::size_t>(length) + 1);
    std::snprintf(text.data(), text.size(), "%*.*f", width, decimals, x);
    return std::string(text.data(), static_cast<std::size_t>(length));
}

std::string formatInt(std::int64_t n, int width) {
    char text[48];
    const int length = std::snprintf(text, sizeof text, "%*lld", width, static_cast<long long>(n));
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof text) {
        // Only an absurd width gets here; the number itself always fits.
        return std::string(static_cast<std::size_t>(width > 0 ? width : 0), ' ') + std::to_string(n);
    }
    return std::string(text, static_cast<std::size_t>(length));
}

std::optional<double> readNumberField(std::string_view field) noexcept {
    const std::size_t first = field.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    return settings::parseReal(field.substr(first));
}

std::string_view nextWord(std::string_view& rest) noexcept {
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    const std::size_t end = rest.find_first_of(" \t");
    const std::string_view word = rest.substr(0, end);
    rest.remove_prefix(word.size());
    return word;
}

}  // namespace views
