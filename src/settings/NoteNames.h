#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace settings {

// The twelve note names of the octave, index 1 (C) to 12 (B). Each is exactly two characters:
// the one-letter names end in a blank, so a setting of "A" is completed to "A " before it is
// matched, and the screen can print any name in a fixed two-character field.
inline constexpr std::size_t kNoteNameCount = 12;
inline constexpr std::size_t kNoteNameLength = 2;

inline constexpr std::array<std::string_view, kNoteNameCount> kNoteNames = {"C ", "C#", "D ", "D#", "E ", "F ",
                                                                            "F#", "G ", "G#", "A ", "A#", "B "};

// Name of note index 1..12; an index outside that range gives an empty name.
constexpr std::string_view noteName(int index) noexcept {
    if (index < 1 || index > static_cast<int>(kNoteNameCount)) {
        return {};
    }
    return kNoteNames[static_cast<std::size_t>(index - 1)];
}

// Index 1..12 of a two-character name, or 0 when it is none of the twelve.
constexpr int noteIndex(std::string_view name) noexcept {
    for (std::size_t i = 0; i < kNoteNameCount; ++i) {
        if (kNoteNames[i] == name) {
            return static_cast<int>(i + 1);
        }
    }
    return 0;
}

static_assert(noteName(1) == "C " && noteName(10) == "A " && noteName(12) == "B ");
static_assert(noteIndex("C#") == 2 && noteIndex("A ") == 10 && noteIndex("H ") == 0);

}  // namespace settings
