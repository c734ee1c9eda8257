#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/GraphLibrary.h"

namespace machine {
class Pc;
}

namespace screen {

// Red, green and blue (DAC intensities 0..63) of logical colours 0..15.
using Palette16 = std::array<uint8_t, 48>;

// The program's own 16 colours.
inline constexpr Palette16 ProgramPalette{
    0,  0,  0,   // 0 black
    42, 44, 49,  // 1
    47, 63, 40,  // 2
    0,  42, 42,  // 3
    28, 28, 28,  // 4
    50, 54, 51,  // 5
    32, 32, 32,  // 6
    42, 42, 42,  // 7
    20, 20, 20,  // 8 shadow
    25, 32, 54,  // 9
    10, 0,  63,  // 10 trace
    57, 63, 63,  // 11
    40, 53, 63,  // 12
    63, 59, 55,  // 13
    52, 52, 52,  // 14
    63, 63, 63,  // 15 white
};

// The palette straight in the VGA DAC. A logical colour is shown by the DAC entry its palette
// register names (on a standard VGA colour 6 is entry 20 and colours 8..15 are entries 56..63),
// so every DAC access goes through the library's palette record.
class Palette {
public:
    Palette(machine::Pc& machine, platform::GraphLibrary& library);

    void SetPalette16(std::span<const uint8_t, 48> table);
    // Keeps the palette record and the 16 DAC triples it names, for RestorePalette.
    void SavePalette();
    void RestorePalette();
    // Sums DAC registers 0..254 to grey through the video BIOS.
    void SetGreyPalette();

    [[nodiscard]] const platform::PaletteRecord& savedRecord() const { return savedRecord_; }
    [[nodiscard]] const Palette16& savedColours() const { return savedColours_; }

private:
    void writeEntries(const platform::PaletteRecord& record, std::span<const uint8_t, 48> table);

    machine::Pc& machine_;
    platform::GraphLibrary& library_;
    platform::PaletteRecord savedRecord_;
    Palette16 savedColours_{};
};

}  // namespace screen
