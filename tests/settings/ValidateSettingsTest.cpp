#include "settings/ValidateSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <limits>
#include <string>
#include <string_view>

namespace settings {
namespace {

TEST(ValidateSettingsTest, DefaultsAreValidAndGiveTheDefaultIndices) {
    Settings s;
    validateSettings(s);
    const Settings defaults;
    EXPECT_EQ(s.SampleRate, 10240);
    EXPECT_EQ(s.ReferencePitch, 440.0);
    EXPECT_EQ(s.TemperamentKey, "C ");
    EXPECT_EQ(s.TemperamentKeyIndex, 1);
    EXPECT_EQ(s.ReferenceNote, "A ");
    EXPECT_EQ(s.ReferenceNoteIndex, 10);
    EXPECT_EQ(s.LowFrequency, 27.5);
    EXPECT_EQ(s.HighFrequency, 4186.0);
    EXPECT_EQ(s.TimeConstant, 0.0);
    EXPECT_EQ(s.SpectrumGain, 2.0);
    EXPECT_EQ(s.Temperament, defaults.Temperament);
    EXPECT_FALSE(s.SpectrumLogScale);
    EXPECT_TRUE(s.CalibrateTimers);
    EXPECT_TRUE(s.ClockCursor);
    EXPECT_FALSE(s.GreyScale);
    EXPECT_EQ(s.estimatorKind, EstimatorKind::Peak);
}

struct SampleRateCase {
    std::uint16_t given;
    std::uint16_t validated;
};

class SampleRateTest : public ::testing::TestWithParam<SampleRateCase> {};

TEST_P(SampleRateTest, ClampedToTheCardsRange) {
    Settings s;
    s.SampleRate = GetParam().given;
    validateSettings(s);
    EXPECT_EQ(s.SampleRate, GetParam().validated);
}

INSTANTIATE_TEST_SUITE_P(Cases, SampleRateTest,
                         ::testing::Values(SampleRateCase{4000, 5512}, SampleRateCase{0, 5512},
                                           SampleRateCase{5511, 5512}, SampleRateCase{5512, 5512},
                                           SampleRateCase{11025, 11025}, SampleRateCase{48000, 48000},
                                           SampleRateCase{48001, 48000}, SampleRateCase{50000, 48000},
                                           SampleRateCase{65535, 48000}));  // -1 in the file

struct RealCase {
    double given;
    double validated;
};

class ReferencePitchTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(ReferencePitchTest, OutsideTheBoundsIsTheDefault) {
    Settings s;
    s.ReferencePitch = GetParam().given;
    validateSettings(s);
    EXPECT_EQ(s.ReferencePitch, GetParam().validated);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferencePitchTest,
                         ::testing::Values(RealCase{299.9, 440.0}, RealCase{600.1, 440.0}, RealCase{300.0, 300.0},
                                           RealCase{600.0, 600.0}, RealCase{415.3, 415.3}, RealCase{-440.0, 440.0},
                                           RealCase{std::numeric_limits<double>::quiet_NaN(), 440.0}));

class TimeConstantTest : public ::testing::TestWithParam<RealCase> {};

TEST_P(TimeConstantTest, OutsideTheBoundsSwitchesSmoothingOff) {
    Settings s;
    s.TimeConstant = GetParam().given;
    validateSettings(s);
    EXPECT_EQ(s.TimeConstant, GetParam().validated);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimeConstantTest,
                         ::testing::Values(RealCase{0.005, 0.0}, RealCase{10.5, 0.0}, RealCase{0.01, 0.01},
                                           RealCase{10.0, 10.0}, RealCase{0.0, 0.0}, RealCase{0.3, 0.3},
                                           RealCase{-1.0, 0.0},
                                           RealCase{std::numeric_limits<double>::quiet_NaN(), 0.0}));

struct NoteTextCase {
    std::string given;
    std::string_view text;
    std::uint16_t index;
};

class TemperamentKeyTest : public ::testing::TestWithParam<NoteTextCase> {};

TEST_P(TemperamentKeyTest, MatchedAgainstTheNoteNames) {
    Settings s;
    s.TemperamentKey.assign(GetParam().given);
    validateSettings(s);
    EXPECT_EQ(s.TemperamentKeyIndex, GetParam().index) << GetParam().given;
    EXPECT_EQ(s.TemperamentKey, GetParam().text);
}

// Texts as the reader leaves them: upper case, no blanks, cut to two characters ("BBB" is "BB").
INSTANTIATE_TEST_SUITE_P(Cases, TemperamentKeyTest,
                         ::testing::Values(NoteTextCase{"C#", "C#", 2}, NoteTextCase{"DB", "DB", 1},
                                           NoteTextCase{"H", "H ", 1}, NoteTextCase{"A", "A ", 10},
                                           NoteTextCase{"BB", "BB", 1}, NoteTextCase{"B", "B ", 12},
                                           NoteTextCase{"G#", "G#", 9}, NoteTextCase{"", "", 1},
                                           NoteTextCase{"C", "C ", 1}, NoteTextCase{"E#", "E#", 1}));

class ReferenceNoteTest : public ::testing::TestWithParam<NoteTextCase> {};

TEST_P(ReferenceNoteTest, MatchedWithTheDefaultIndexTen) {
    Settings s;
    s.ReferenceNote.assign(GetParam().given);
    validateSettings(s);
    EXPECT_EQ(s.ReferenceNoteIndex, GetParam().index) << GetParam().given;
    EXPECT_EQ(s.ReferenceNote, GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReferenceNoteTest,
                         ::testing::Values(NoteTextCase{"C#", "C#", 2}, NoteTextCase{"DB", "DB", 10},
                                           NoteTextCase{"H", "H ", 10}, NoteTextCase{"A", "A ", 10},
                                           NoteTextCase{"BB", "BB", 10}, NoteTextCase{"F", "F ", 6},
                                           NoteTextCase{"A#", "A#", 11}, NoteTextCase{"", "", 10}));

TEST(NoteIndexOfTest, CutsALongerTextToTwoCharacters) {
    Text text(8, "F#X");
    EXPECT_EQ(noteIndexOf(text, 1), 7);
    EXPECT_EQ(text, "F#");
}

struct ByteCase {
    int given;
    int validated;
};

class StretchKindTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(StretchKindTest, UnknownCurveIsNone) {
    Settings s;
    s.StretchKind = static_cast<std::uint8_t>(GetParam().given);
    validateSettings(s);
    EXPECT_EQ(s.StretchKind, GetParam().validated);
}

INSTANTIATE_TEST_SUITE_P(Cases, StretchKindTest,
                         ::testing::Values(ByteCase{0, 0}, ByteCase{3, 3}, ByteCase{4, 0}, ByteCase{44, 0},
                                           ByteCase{255, 0}));

class RateCorrectionTest : public ::testing::TestWithParam<ByteCase> {};

TEST_P(RateCorrectionTest, BeyondAHundredCentsIsNone) {
    Settings s;
    s.RateCorrection = static_cast<std::int8_t>(GetParam().given);
    validateSettings(s);
    EXPECT_EQ(s.RateCorrection, GetParam().validated);
}

INSTANTIATE_TEST_SUITE_P(Cases, RateCorrectionTest,
                         ::testing::Values(ByteCase{-101, 0}, ByteCase{-100, -100}, ByteCase{100, 100},
                                           ByteCase{101, 0}, ByteCase{-128, 0}, ByteCase{127, 0}, ByteCase{-5, -5}));

struct BandCase {
    std::uint16_t rate;
    double low;
    double high;
    double validatedLow;
    double validatedHigh;
};

class FrequencyBandTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(FrequencyBandTest, LimitsLieInsideTheBand) {
    Settings s;
    s.SampleRate = GetParam().rate;
    s.LowFrequency = GetParam().low;
    s.HighFrequency = GetParam().high;
    validateSettings(s);
    EXPECT_EQ(s.LowFrequency, GetParam().validatedLow);
    EXPECT_EQ(s.HighFrequency, GetParam().validatedHigh);
}

INSTANTIATE_TEST_SUITE_P(Cases, FrequencyBandTest,
                         ::testing::Values(
                             // At 10240 Hz the margin is 15 Hz: the band is 15 .. 5105 Hz.
                             BandCase{10240, 10.0, 6000.0, 15.0, 5105.0}, BandCase{10240, 15.0, 5105.0, 15.0, 5105.0},
                             BandCase{10240, 27.5, 4186.0, 27.5, 4186.0},
                             BandCase{10240, 6000.0, 7000.0, 27.5, 4186.0},  // both clamp to 5105: not below, reset
                             BandCase{10240, 500.0, 400.0, 27.5, 4186.0}, BandCase{10240, 400.0, 400.0, 27.5, 4186.0},
                             BandCase{10240, -50.0, 100.0, 15.0, 100.0},
                             // The sampling rate is clamped first: 4000 is 5512, whose band ends at 2747.925 Hz.
                             BandCase{4000, 27.5, 4186.0, 27.5, 5512 / 2.0 - 5512 * 1.5 / 1024},
                             // At 5512 Hz the reset value 4186 lies above the band and stays.
                             BandCase{5512, 3000.0, 2000.0, 27.5, 4186.0},
                             // An odd rate halves to a fraction: 11025 / 2 - 11025 * 1.5 / 1024.
                             BandCase{11025, 1.0, 9999.0, 11025 * 1.5 / 1024, 11025 / 2.0 - 11025 * 1.5 / 1024},
                             BandCase{10240, std::numeric_limits<double>::quiet_NaN(), 400.0, 27.5, 4186.0}));

TEST(ValidateSettingsTest, ListGainAndSwitchesAreNotValidated) {
    Settings s;
    s.Temperament.entries.fill(200);
    s.SpectrumGain = -1e9;
    validateSettings(s);
    EXPECT_EQ(s.Temperament.entries[11], 200);
    EXPECT_EQ(s.SpectrumGain, -1e9);
}

TEST(ValidateSettingsTest, ValidatingTwiceChangesNothing) {
    Settings s;
    s.SampleRate = 4000;
    s.LowFrequency = 1.0;
    s.ReferenceNote.assign("G");
    validateSettings(s);
    const Settings once = s;
    validateSettings(s);
    EXPECT_EQ(s.SampleRate, once.SampleRate);
    EXPECT_EQ(s.LowFrequency, once.LowFrequency);
    EXPECT_EQ(s.HighFrequency, once.HighFrequency);
    EXPECT_EQ(s.ReferenceNote, once.ReferenceNote.view());
    EXPECT_EQ(s.ReferenceNoteIndex, 8);
}

}  // namespace
}  // namespace settings
