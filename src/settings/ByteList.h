#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace settings {

// A length-prefixed list of bytes: the capacity byte says how many entries the list expects,
// the entries follow. The reader fills entries from the front and never changes the capacity.
template <std::size_t N>
struct ByteList {
    static_assert(N <= 255, "the capacity must fit its byte");

    std::uint8_t capacity = static_cast<std::uint8_t>(N);
    std::array<std::uint8_t, N> entries{};

    // Entry 1..N read as a signed byte (list settings hold signed values such as cents).
    [[nodiscard]] constexpr std::int8_t signedEntry(std::size_t index) const noexcept {
        return static_cast<std::int8_t>(entries[index - 1]);
    }

    friend constexpr bool operator==(const ByteList&, const ByteList&) = default;
};

// What the reader is handed for a list: its capacity byte and the storage that really exists,
// so a capacity byte larger than the storage cannot make it write past the end.
struct ByteListTarget {
    std::uint8_t* capacity = nullptr;
    std::span<std::uint8_t> entries;

    template <std::size_t N>
    static ByteListTarget of(ByteList<N>& list) noexcept {
        return ByteListTarget{&list.capacity, std::span<std::uint8_t>(list.entries)};
    }
};

}  // namespace settings
