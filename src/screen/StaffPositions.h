#pragma once

#include <array>
#include <cstdint>

namespace screen {

// Where a note sits on the grand staff: its staff position (diatonic steps, C0 = 1, middle C =
// 29) and the position its sharp is drawn at (0 for none).
struct StaffPosition {
    uint8_t position = 0;
    uint8_t sharp = 0;
    friend bool operator==(const StaffPosition&, const StaffPosition&) = default;
};

inline constexpr int kStaffNotes = 109;  // note indices 0..108

// Notes 1..84 in their own place; 85..96 repeat 73..84 (written an octave lower, with the ottava
// mark) and 97..108 repeat them again (two octaves lower, with the double mark). Note 0 sits at
// position 15 without a sharp.
constexpr std::array<StaffPosition, kStaffNotes> makeStaffPosTable() {
    constexpr std::array<uint8_t, 12> stepOfPitchClass{1, 1, 2, 2, 3, 4, 4, 5, 5, 6, 6, 7};
    constexpr std::array<bool, 12> isSharp{false, true,  false, true,  false, false,
                                           true,  false, true,  false, true,  false};
    std::array<StaffPosition, kStaffNotes> table{};
    table[0] = {15, 0};
    for (int n = 1; n <= 84; ++n) {
        const int m = (n - 1) % 12;
        const int o = (n - 1) / 12;
        const auto position = static_cast<uint8_t>(7 * o + stepOfPitchClass[static_cast<size_t>(m)]);
        table[static_cast<size_t>(n)] = {position, isSharp[static_cast<size_t>(m)] ? position : uint8_t{0}};
    }
    for (int n = 85; n <= 108; ++n) table[static_cast<size_t>(n)] = table[static_cast<size_t>(73 + (n - 85) % 12)];
    return table;
}

inline constexpr std::array<StaffPosition, kStaffNotes> StaffPosTable = makeStaffPosTable();

}  // namespace screen
