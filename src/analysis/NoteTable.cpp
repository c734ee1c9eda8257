#include "analysis/NoteTable.h"

#include <cmath>

#include "analysis/FixedPoint.h"
#include "analysis/Utilities.h"

namespace analysis {

namespace {

// 1200 / ln 2 to seven digits: cents per natural-log unit of a frequency ratio.
constexpr double kCentsPerLogUnit = 1731.234;

struct StretchCurve {
    double c1;
    double c2;
    double c3;
};

constexpr std::array<StretchCurve, 3> kStretchCurves = {{
    {1.56e-8, 8.65e-5, -0.0261},
    {2.9e-8, 1.59e-4, -0.0255},
    {5.21e-8, 1.87e-4, 0.0292},
}};

}  // namespace

NoteTable::NoteTable() { entries_.fill(0.0); }

int PitchClass(int noteIndex) noexcept {
    const int remainder = ((noteIndex % 12) + 12) % 12;
    return remainder == 0 ? 12 : remainder;
}

void ApplyCents(double& frequency, double cents) noexcept { frequency = frequency * Power(2.0, cents / 1200.0); }

double StretchCents(int noteIndex, int curve) noexcept {
    if (curve < 1 || curve > 3) {
        return 0.0;
    }
    const StretchCurve& k = kStretchCurves[static_cast<std::size_t>(curve - 1)];
    const double x = noteIndex - 42.5;
    const double square = x * x;
    return x * (k.c3 + square * (k.c2 + k.c1 * square));
}

void BuildNoteTable(NoteTable& table, const NoteTableSettings& settings) noexcept {
    table.at(1) = settings.referencePitch / Power(2.0, 4.75);
    for (int i = 2; i <= kNoteCount; ++i) {
        table.at(i) = table[i - 1] * Power(2.0, 1.0 / 12.0);
    }

    // The list starts at the key note and runs up the octave; index it by pitch class. Indices
    // outside 1..12 are read round the octave, so no setting can reach outside the list.
    const int key = PitchClass(settings.temperamentKey);
    std::array<std::int8_t, 13> offset{};
    for (int p = 1; p <= 12; ++p) {
        const int fromKey = ((p - key) % 12 + 12) % 12;
        offset[static_cast<std::size_t>(p)] = settings.temperament[static_cast<std::size_t>(fromKey)];
    }
    const std::int8_t base = offset[static_cast<std::size_t>(PitchClass(settings.referenceNote))];
    for (int p = 1; p <= 12; ++p) {
        auto& value = offset[static_cast<std::size_t>(p)];
        value = static_cast<std::int8_t>(static_cast<std::uint8_t>(value - base));
    }

    for (int i = 1; i <= kNoteCount; ++i) {
        ApplyCents(table.at(i),
                   offset[static_cast<std::size_t>(PitchClass(i))] + StretchCents(i, settings.stretchKind));
    }
}

NoteDeviation NoteOf(const NoteTable& table, double frequency) noexcept {
    if (!(frequency >= table[1] && frequency <= table[kNoteCount])) {
        return {0, 0};
    }
    int lo = 1;
    int hi = kNoteCount;
    int mid = 54;
    do {
        if (table[mid] >= frequency) {
            hi = mid;
        } else {
            lo = mid;
        }
        mid = (lo + hi) / 2;
    } while (lo + 1 != hi);

    const double below = frequency / table[lo];
    const double above = table[hi] / frequency;
    if (above >= below) {
        return {static_cast<std::int16_t>(lo), roundToInt16(kCentsPerLogUnit * std::log(below))};
    }
    return {static_cast<std::int16_t>(hi), roundToInt16(-kCentsPerLogUnit * std::log(above))};
}

NoteRange deriveNoteRange(const NoteTable& table, double lowFrequency, double highFrequency) noexcept {
    NoteRange range{NoteOf(table, lowFrequency).note, NoteOf(table, highFrequency).note};
    if (range.lowNote == 0) {
        range.lowNote = 10;
    }
    if (range.highNote == 0) {
        range.highNote = 101;
    }
    return range;
}

}  // namespace analysis
