#pragma once

#include <array>
#include <cstdint>

#include "settings/Text.h"

namespace analysis {

inline constexpr std::size_t kMaxCandidates = 128;
inline constexpr std::size_t kFrequencyTextCapacity = 26;
// What the frequency read-out shows when there is no note.
inline constexpr const char* kNoFrequencyText = "      ";

// The latest pitch estimate. The first four fields are the estimator's working data; the rest
// is what the indicators, the pitch view and the exports read. Copied as a whole by the frame
// cycle, which puts the last in-range result back after an out-of-range frame.
struct PitchResult {
    std::uint16_t candidateCount = 0;
    std::uint16_t strongestBin = 1;  // 1-based
    double strongestPower = 1.0;
    std::array<std::uint16_t, kMaxCandidates> candidates{};  // 1-based bins, ascending
    double frequency = 0.0;                                  // Hz, 0 when there is none
    std::int16_t note = 0;                                   // 1..108; 0 none; -1 silence
    std::int16_t cents = 0;                                  // smoothed deviation from note
    std::int16_t tolerance = 0;  // half-width of the cents mark, 1..4; 0 before any estimate
    settings::Text frequencyText{kFrequencyTextCapacity};
    bool outOfRange = false;
};

// Half-width in cents of the mark around the deviation for note 1..108: low notes, whose bins
// are wide in cents, get a wider one. 1 outside the table.
[[nodiscard]] std::int16_t toleranceOf(int note) noexcept;

}  // namespace analysis
