#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace views {

// The data the views share with the frame cycle and the data files. The program owns one of
// each; entry i (counted from 1) is element i - 1.

// The offsets of the line the spectrum or oscillogram view drew last, so that its next update
// erases exactly that line. Only one of the two views is open at a time, so they share it.
struct PrevTrace {
    static constexpr std::size_t kLength = 640;
    std::array<std::int16_t, kLength> offsets{};

    void fill(std::int16_t offset) noexcept { offsets.fill(offset); }
};

// The raw card samples (-128..127) of the latest block, copied by the frame cycle while the
// oscillogram is open, before normalisation changes them; the .osc files read and write them.
struct ScopeSamples {
    static constexpr std::size_t kLength = 1024;
    std::array<std::int16_t, kLength> values{};
};

// The note indices read from a .ptc file, replayed through the pitch view at start-up.
struct LoadedNotes {
    static constexpr std::size_t kCapacity = 1024;
    std::uint16_t count = 0;
    std::array<std::int16_t, kCapacity> notes{};
};

}  // namespace views
