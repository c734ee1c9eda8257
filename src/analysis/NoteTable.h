#pragma once

#include <array>
#include <cstdint>

namespace analysis {

inline constexpr int kNoteCount = 108;
// Entry 58 is the A that the reference pitch names.
inline constexpr int kReferenceEntry = 58;

// What the note table is built from: the start-up values of the tuning settings.
struct NoteTableSettings {
    double referencePitch = 440.0;              // Hz of entry 58
    int referenceNote = 10;                     // pitch class 1..12 whose temperament offset counts as 0
    int temperamentKey = 1;                     // pitch class 1..12 of the temperament's first entry
    int stretchKind = 0;                        // 0 none, 1..3 stretch curves of growing strength
    std::array<std::int8_t, 12> temperament{};  // offsets in cents, from the key note upwards
};

// The frequencies of 108 notes, nine octaves from the lowest C, ascending, in Hz.
class NoteTable {
public:
    NoteTable();

    // Entry 1..108.
    [[nodiscard]] double operator[](int index) const noexcept { return entries_[static_cast<std::size_t>(index - 1)]; }
    double& at(int index) noexcept { return entries_[static_cast<std::size_t>(index - 1)]; }

private:
    std::array<double, kNoteCount> entries_{};
};

// Position of a note in its octave: 1 = C .. 12 = B (the index modulo 12, 0 read as 12).
[[nodiscard]] int PitchClass(int noteIndex) noexcept;

// frequency := frequency * 2^(cents / 1200).
void ApplyCents(double& frequency, double cents) noexcept;

// The stretch of note index i in cents for curve 0..3 (0, or an unknown curve, gives 0).
[[nodiscard]] double StretchCents(int noteIndex, int curve) noexcept;

// Equal temperament from the reference pitch, then each note moved by its pitch class's
// temperament offset (relative to the reference note's) and by the stretch curve.
void BuildNoteTable(NoteTable& table, const NoteTableSettings& settings) noexcept;

struct NoteDeviation {
    std::int16_t note;   // 1..108, 0 outside the table
    std::int16_t cents;  // -50..+50 from that note, 0 outside the table
};

// The nearest entry and the deviation from it; a frequency exactly halfway (in log terms)
// goes to the lower note with +50. Below entry 1, above entry 108 (or NaN): (0, 0).
[[nodiscard]] NoteDeviation NoteOf(const NoteTable& table, double frequency) noexcept;

// The accepted note range derived at start-up from the two frequency limits, with the
// fallbacks 10 and 101 for a limit outside the table.
struct NoteRange {
    std::int16_t lowNote;
    std::int16_t highNote;
};
[[nodiscard]] NoteRange deriveNoteRange(const NoteTable& table, double lowFrequency, double highFrequency) noexcept;

}  // namespace analysis
