#include "settings/CanonicalForm.h"

#include <array>
#include <cstdint>
#include <utility>

namespace settings {
namespace {

// Code page 437 lower-case letters with an upper-case partner: ä ü ö å æ é ñ ç.
constexpr std::array<std::pair<std::uint8_t, std::uint8_t>, 8> kCodePage437Letters = {{
    {0x84, 0x8E},
    {0x81, 0x9A},
    {0x94, 0x99},
    {0x86, 0x8F},
    {0x91, 0x92},
    {0x82, 0x90},
    {0xA4, 0xA5},
    {0x87, 0x80},
}};

}  // namespace

char canonicalUpper(char c) noexcept {
    const auto byte = static_cast<std::uint8_t>(c);
    if (byte >= 'a' && byte <= 'z') {
        return static_cast<char>(byte - ('a' - 'A'));
    }
    for (const auto& [lower, upper] : kCodePage437Letters) {
        if (byte == lower) {
            return static_cast<char>(upper);
        }
    }
    return c;
}

std::string canonicalForm(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (const char c : text) {
        if (c == '\t' || c == ' ') {
            continue;
        }
        result.push_back(canonicalUpper(c));
    }
    return result;
}

}  // namespace settings
