#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace settings {

// Keys are never stored by name: the settings table holds a 32-bit hash of each canonical key.
// The hash is the reflected CRC-32 (polynomial 04C11DB7h) started from 0 and not inverted at the
// end, so it differs from the common CRC-32 of the same text. Everything is constexpr so that
// keys of our own can be entered in the table by their name's hash at compile time.
class KeyHashTable {
public:
    static constexpr std::size_t kSize = 256;
    static constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320u;

    constexpr KeyHashTable() noexcept { buildKeyHashTable(); }

    // Fills the 256 entries; the constructor has already done it once.
    constexpr void buildKeyHashTable() noexcept {
        for (std::uint32_t i = 0; i < kSize; ++i) {
            std::uint32_t v = i;
            for (int bit = 0; bit < 8; ++bit) {
                v = (v & 1u) != 0 ? (v >> 1) ^ kReflectedPolynomial : v >> 1;
            }
            table_[i] = v;
        }
    }

    // Hash of a key that is already in canonical form.
    [[nodiscard]] constexpr std::uint32_t keyHash(std::string_view key) const noexcept {
        std::uint32_t h = 0;
        for (const char c : key) {
            const auto byte = static_cast<std::uint8_t>(c);
            h = (h >> 8) ^ table_[(h ^ byte) & 0xFFu];
        }
        return h;
    }

    [[nodiscard]] constexpr std::uint32_t entry(std::size_t index) const noexcept { return table_[index % kSize]; }

private:
    std::array<std::uint32_t, kSize> table_{};
};

// Hash of a canonical key name, for entering keys in tables at compile time.
constexpr std::uint32_t keyHashOf(std::string_view canonicalKey) noexcept {
    return KeyHashTable{}.keyHash(canonicalKey);
}

}  // namespace settings
