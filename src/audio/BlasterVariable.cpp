#include "audio/BlasterVariable.h"

#include <string>

namespace audio {

namespace {

constexpr std::size_t kMaxText = 255;
constexpr std::int32_t kLargest = 0xFFFF;

int digitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return 99;
}

std::string upperCased(std::string_view value) {
    std::string text(value.substr(0, kMaxText));
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// The token of one letter: after the letter's first occurrence (or from the start when it does
// not occur) up to the first space.
std::string tokenOf(const std::string& text, char letter) {
    std::string rest = text + ' ';
    const auto at = rest.find(letter);
    if (at != std::string::npos) rest.erase(0, at + 1);
    return rest.substr(0, rest.find(' '));
}

}  // namespace

std::int32_t convertBlasterToken(std::string_view token) {
    int base = 10;
    if (!token.empty() && token.front() == '$') {
        base = 16;
        token.remove_prefix(1);
    }
    if (token.empty()) return -1;
    std::int32_t value = 0;
    for (const char c : token) {
        const int digit = digitValue(c);
        if (digit >= base) return -1;
        value = value * base + digit;
        if (value > kLargest) return -1;
    }
    return value;
}

BlasterFields parseBlaster(std::string_view value) {
    const std::string text = upperCased(value);
    BlasterFields fields;
    // The base port is hexadecimal: "$" in front makes the token read as such.
    std::string base = "$";
    base += tokenOf(text, 'A');
    fields.basePort = convertBlasterToken(base);
    fields.irq = convertBlasterToken(tokenOf(text, 'I'));
    fields.dma = convertBlasterToken(tokenOf(text, 'D'));
    fields.high = convertBlasterToken(tokenOf(text, 'H'));
    return fields;
}

}  // namespace audio
