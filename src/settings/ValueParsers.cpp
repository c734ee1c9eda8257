#include "settings/ValueParsers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace settings {
namespace {

bool isDigit(char c) noexcept { return c >= '0' && c <= '9'; }

int hexDigitValue(char c) noexcept {
    if (isDigit(c)) {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Skips a run of decimal digits from pos; gives how many there were.
std::size_t skipDigits(std::string_view text, std::size_t& pos) noexcept {
    const std::size_t start = pos;
    while (pos < text.size() && isDigit(text[pos])) {
        ++pos;
    }
    return pos - start;
}

}  // namespace

std::optional<bool> parseBoolean(std::string_view value) noexcept {
    constexpr std::array<std::string_view, 4> kTrue = {"ON", "YES", "TRUE", "1"};
    constexpr std::array<std::string_view, 4> kFalse = {"OFF", "NO", "FALSE", "0"};
    if (std::find(kTrue.begin(), kTrue.end(), value) != kTrue.end()) {
        return true;
    }
    if (std::find(kFalse.begin(), kFalse.end(), value) != kFalse.end()) {
        return false;
    }
    return std::nullopt;
}

std::optional<std::int32_t> parseInteger(std::string_view value) noexcept {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
        negative = value[pos] == '-';
        ++pos;
    }
    if (pos >= value.size()) {
        return std::nullopt;
    }

    std::uint32_t magnitude = 0;
    if (value[pos] == '$') {
        ++pos;
        if (pos >= value.size()) {
            return std::nullopt;
        }
        for (; pos < value.size(); ++pos) {
            const int digit = hexDigitValue(value[pos]);
            if (digit < 0 || magnitude > 0x0FFFFFFFu) {
                return std::nullopt;
            }
            magnitude = (magnitude << 4) | static_cast<std::uint32_t>(digit);
        }
    } else {
        constexpr std::uint32_t kLargest = std::numeric_limits<std::int32_t>::max();
        for (; pos < value.size(); ++pos) {
            if (!isDigit(value[pos])) {
                return std::nullopt;
            }
            const auto digit = static_cast<std::uint32_t>(value[pos] - '0');
            if (magnitude > (kLargest - digit) / 10) {
                return std::nullopt;
            }
            magnitude = magnitude * 10 + digit;
        }
    }

    // Two's complement in unsigned arithmetic, so that negating the pattern never overflows.
    const std::uint32_t pattern = negative ? 0u - magnitude : magnitude;
    if (pattern == 0x80000000u) {
        return std::nullopt;
    }
    return static_cast<std::int32_t>(pattern);
}

std::optional<double> parseReal(std::string_view value) noexcept {
    std::size_t pos = 0;
    if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
        ++pos;
    }
    const std::size_t numberStart = !value.empty() && value[0] == '+' ? 1 : 0;
    if (skipDigits(value, pos) == 0) {
        return std::nullopt;
    }
    if (pos < value.size() && value[pos] == '.') {
        ++pos;
        if (skipDigits(value, pos) == 0) {
            return std::nullopt;
        }
    }
    if (pos < value.size() && (value[pos] == 'E' || value[pos] == 'e')) {
        ++pos;
        if (pos < value.size() && (value[pos] == '+' || value[pos] == '-')) {
            ++pos;
        }
        if (skipDigits(value, pos) == 0) {
            return std::nullopt;
        }
    }
    if (pos != value.size()) {
        return std::nullopt;
    }

    // The grammar has been checked; from_chars does the correctly rounded conversion. It takes
    // no leading '+', which is why the number starts after it.
    double result = 0.0;
    const char* first = value.data() + numberStart;
    const char* last = value.data() + value.size();
    const auto [end, error] = std::from_chars(first, last, result, std::chars_format::general);
    if (error != std::errc{} || end != last) {
        return std::nullopt;
    }
    return result;
}

std::size_t parseByteList(std::string_view value, ByteListTarget list) noexcept {
    if (list.capacity == nullptr) {
        return 0;
    }
    const std::size_t limit = std::min<std::size_t>(*list.capacity, list.entries.size());
    std::size_t count = 0;
    std::string_view remaining = value;
    while (count < limit) {
        // The separating comma is looked for after the first character, so a leading comma
        // belongs to the item (and makes it unparsable).
        const std::size_t comma = remaining.size() > 1 ? remaining.find(',', 1) : std::string_view::npos;
        const bool hasRest = comma != std::string_view::npos;
        const std::string_view item = hasRest ? remaining.substr(0, comma) : remaining;
        const auto number = parseInteger(item);
        if (!number) {
            break;
        }
        list.entries[count] = static_cast<std::uint8_t>(static_cast<std::uint32_t>(*number) & 0xFFu);
        ++count;
        if (!hasRest) {
            break;
        }
        remaining = remaining.substr(comma + 1);
    }
    return count;
}

}  // namespace settings
