#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "analysis/NoteTable.h"
#include "analysis/PitchEstimator.h"
#include "settings/NoteNames.h"

namespace analysis {
namespace {

NoteTable Built(const NoteTableSettings& settings = {}) {
    NoteTable table;
    BuildNoteTable(table, settings);
    return table;
}

TEST(NoteTable, EqualTemperamentFrom440) {
    const NoteTable table = Built();
    const std::vector<std::pair<int, double>> entries = {{1, 16.3516}, {10, 27.5},     {49, 261.6256},
                                                         {58, 440.0},  {97, 4186.009}, {108, 7902.133}};
    for (const auto& [i, hz] : entries) {
        EXPECT_NEAR(table[i], hz, 5e-4) << i;
    }
    for (int i = 2; i <= kNoteCount; ++i) {
        EXPECT_LT(table[i - 1], table[i]);
    }
}

struct NoteOfCase {
    double frequency;
    std::int16_t note;
    std::int16_t cents;
};

TEST(NoteOf, NearestNoteAndDeviation) {
    const NoteTable table = Built();
    const std::vector<NoteOfCase> cases = {
        {440, 58, 0},  {445, 58, 20}, {435, 58, -20}, {452.893, 59, -50}, {27.5, 10, 0},        {4186, 97, 0},
        {16.35, 0, 0}, {16.36, 1, 1}, {7903, 0, 0},   {table[1], 1, 0},   {table[108], 108, 0},
    };
    for (const auto& c : cases) {
        const NoteDeviation got = NoteOf(table, c.frequency);
        EXPECT_EQ(got.note, c.note) << c.frequency;
        EXPECT_EQ(got.cents, c.cents) << c.frequency;
    }
}

TEST(NoteOf, NotANumberIsOutsideTheTable) {
    const NoteDeviation got = NoteOf(Built(), std::nan(""));
    EXPECT_EQ(got.note, 0);
    EXPECT_EQ(got.cents, 0);
}

TEST(NoteTable, TemperamentMovesNotesRelativeToTheReferenceNote) {
    NoteTableSettings settings;
    settings.temperament[0] = 10;  // key C
    const int a = settings::noteIndex("A ");
    const int c = settings::noteIndex("C ");

    settings.referenceNote = a;
    const NoteTable aFixed = Built(settings);
    EXPECT_NEAR(aFixed[49], 263.141, 5e-4);
    EXPECT_NEAR(aFixed[58], 440.0, 1e-9);
    EXPECT_NEAR(aFixed[50], Built()[50], 1e-9);

    settings.referenceNote = c;
    const NoteTable cFixed = Built(settings);
    EXPECT_NEAR(cFixed[49], Built()[49], 1e-9);
    EXPECT_NEAR(cFixed[58], 437.466, 5e-4);
}

TEST(NoteTable, TemperamentListStartsAtTheKeyNote) {
    NoteTableSettings settings;
    settings.temperament[0] = 10;
    settings.temperamentKey = settings::noteIndex("D ");
    settings.referenceNote = settings::noteIndex("A ");
    const NoteTable table = Built(settings);
    const NoteTable equal = Built();
    EXPECT_NEAR(1731.234 * std::log(table[51] / equal[51]), 10.0, 1e-3);  // D
    EXPECT_NEAR(table[49], equal[49], 1e-9);                              // C

    // Offsets less the base wrap to signed 8 bits: -128 against a base of +127 becomes +1.
    settings = {};
    settings.temperamentKey = 1;
    settings.temperament[0] = -128;  // C
    settings.temperament[9] = 127;   // A, the reference note
    const NoteTable wrapped = Built(settings);
    EXPECT_NEAR(1731.234 * std::log(wrapped[49] / equal[49]), 1.0, 1e-3);
}

struct StretchCase {
    int curve;
    double note1;
    double note58;
    double note108;
};

TEST(StretchCents, CurvesAtTheEndsAndTheReference) {
    const std::vector<StretchCase> cases = {
        {0, 0.0, 0.0, 0.0}, {1, -7.02, -0.07, 41.41}, {2, -13.88, 0.22, 77.97}, {3, -20.99, 1.20, 117.27}};
    for (const auto& c : cases) {
        EXPECT_NEAR(StretchCents(1, c.curve), c.note1, 0.005) << c.curve;
        EXPECT_NEAR(StretchCents(58, c.curve), c.note58, 0.005) << c.curve;
        EXPECT_NEAR(StretchCents(108, c.curve), c.note108, 0.005) << c.curve;
    }
}

TEST(NoteTable, StretchIsNotRelativeToTheReference) {
    NoteTableSettings settings;
    settings.stretchKind = 3;
    const NoteTable table = Built(settings);
    EXPECT_NEAR(1731.234 * std::log(table[58] / 440.0), StretchCents(58, 3), 1e-3);
    EXPECT_NEAR(1731.234 * std::log(table[108] / Built()[108]), 117.27, 0.01);
}

TEST(PitchClass, PositionInTheOctave) {
    const std::vector<std::pair<int, int>> cases = {{1, 1}, {10, 10}, {12, 12}, {13, 1}, {58, 10}, {108, 12}, {0, 12}};
    for (const auto& [note, pitchClass] : cases) {
        EXPECT_EQ(PitchClass(note), pitchClass) << note;
    }
    EXPECT_EQ(settings::noteName(PitchClass(58)), "A ");
}

TEST(NoteRange, FromTheFrequencyLimits) {
    const NoteTable table = Built();
    const NoteRange defaults = deriveNoteRange(table, 27.5, 4186);
    EXPECT_EQ(defaults.lowNote, 10);
    EXPECT_EQ(defaults.highNote, 97);
    const NoteRange outside = deriveNoteRange(table, 5, 9000);
    EXPECT_EQ(outside.lowNote, 10);
    EXPECT_EQ(outside.highNote, 101);
}

TEST(InterpolationFactor, ForLength1024) { EXPECT_NEAR(InterpolationFactor(1024), 1.5026113, 5e-8); }

}  // namespace
}  // namespace analysis
