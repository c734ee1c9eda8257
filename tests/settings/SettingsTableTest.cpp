#include "settings/SettingsTable.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>

#include "SettingsFileFixture.h"
#include "settings/NoteNames.h"

namespace settings {
namespace {

TEST(SettingsTableTest, OriginalEntriesComeFirstInTheirOrder) {
    Settings s;
    const SettingsTable table = settingsTable(s);
    struct Expected {
        std::uint32_t hash;
        ValueType type;
    };
    const std::array<Expected, kSettingsEntries> expected = {{
        {0x555CEB08u, ValueType::Boolean},
        {0x43DABFA0u, ValueType::Boolean},
        {0x61A73E26u, ValueType::Boolean},
        {0x2A33043Bu, ValueType::Integer},
        {0x69291317u, ValueType::ByteList},
        {0x4CAB6018u, ValueType::Real},
        {0x5E22AA5Bu, ValueType::Text},
        {0xDAACCC32u, ValueType::Text},
        {0x53489B09u, ValueType::SmallInteger},
        {0xF7AF9663u, ValueType::SmallInteger},
        {0x730AD702u, ValueType::Real},
        {0x13553E21u, ValueType::Real},
        {0xDF300E88u, ValueType::Real},
        {0x000ED790u, ValueType::Real},
        {0xB93DADAEu, ValueType::Boolean},
        {keyHashOf("USERSCALEKEY"), ValueType::Text},
        {keyHashOf("DATADIR"), ValueType::VerbatimText},
        {keyHashOf("ESTIMATOR"), ValueType::Text},
        {keyHashOf("NOTENAME"), ValueType::Boolean},
        {keyHashOf("BLOCKSTEP"), ValueType::Integer},
    }};
    std::set<std::uint32_t> hashes;
    for (std::size_t i = 0; i < table.size(); ++i) {
        EXPECT_EQ(table[i].keyHash, expected[i].hash) << "entry " << i + 1;
        EXPECT_EQ(table[i].type, expected[i].type) << "entry " << i + 1;
        hashes.insert(table[i].keyHash);
    }
    EXPECT_EQ(hashes.size(), table.size());
    EXPECT_EQ(static_cast<int>(ValueType::ByteList), 23);
    EXPECT_EQ(static_cast<int>(ValueType::Text), 26);
}

// The counts are those of the key lists, so a key added to a list without its entry in the
// table, or the other way round, shows here.
TEST(SettingsTableTest, EntriesAreTheOriginalKeysThenOurOwn) {
    Settings s;
    const SettingsTable table = settingsTable(s);
    static_assert(kSettingsEntries == kOriginalKeys.size() + kOwnKeys.size());
    for (std::size_t i = 0; i < kOriginalKeys.size(); ++i) {
        EXPECT_EQ(table[i].keyHash, kOriginalKeys[i]) << "entry " << i + 1;
    }
    for (std::size_t i = 0; i < kOwnKeys.size(); ++i) {
        EXPECT_EQ(table[kOriginalSettingsEntries + i].keyHash, kOwnKeys[i]) << "own entry " << i + 1;
    }
}

TEST(SettingsTableTest, BothTemperamentKeyEntriesSetTheSameText) {
    Settings s;
    const SettingsTable table = settingsTable(s);
    EXPECT_EQ(std::get<Text*>(table[6].target), &s.TemperamentKey);
    EXPECT_EQ(std::get<Text*>(table[15].target), &s.TemperamentKey);
    EXPECT_EQ(std::get<Text*>(table[16].target), &s.dataDir);
    EXPECT_EQ(std::get<Text*>(table[17].target), &s.estimator);
}

TEST(NoteNamesTest, TwelveTwoCharacterNames) {
    const std::array<std::string_view, 12> names = {"C ", "C#", "D ", "D#", "E ", "F ",
                                                    "F#", "G ", "G#", "A ", "A#", "B "};
    for (int i = 1; i <= 12; ++i) {
        EXPECT_EQ(noteName(i), names[static_cast<std::size_t>(i - 1)]);
        EXPECT_EQ(noteIndex(names[static_cast<std::size_t>(i - 1)]), i);
    }
    EXPECT_EQ(noteName(0), "");
    EXPECT_EQ(noteName(13), "");
    EXPECT_EQ(noteIndex("C"), 0);
}

using LoadSettingsTest = testing::SettingsFileFixture;

TEST_F(LoadSettingsTest, ReadsAndValidates) {
    const Settings s = loadSettings(writeFile("SAMPLERATE=4000\nLOWERFREQ=1\nZEROPITCH=g\n"));
    EXPECT_EQ(s.SampleRate, 5512);
    EXPECT_EQ(s.LowFrequency, 5512 * 1.5 / 1024);
    EXPECT_EQ(s.ReferenceNoteIndex, 8);
}

TEST_F(LoadSettingsTest, NoteNamesAsWrittenInTheFile) {
    struct Case {
        std::string_view line;
        std::uint16_t temperamentKey;
        std::uint16_t referenceNote;
    };
    const std::array<Case, 6> cases = {{
        {"USERSCALEKEY = c#\nZEROPITCH = c#\n", 2, 2},
        {"USERSCALEKEY = Db\nZEROPITCH = Db\n", 1, 10},
        {"USERSCALEKEY = H\nZEROPITCH = H\n", 1, 10},
        {"USERSCALEKEY = a\nZEROPITCH = a\n", 10, 10},
        {"USERSCALEKEY = bbb\nZEROPITCH = bbb\n", 1, 10},
        {"USERSCALEKEY = f #\nZEROPITCH = g\t#\n", 7, 9},
    }};
    for (const Case& c : cases) {
        const Settings s = loadSettings(writeFile(c.line));
        EXPECT_EQ(s.TemperamentKeyIndex, c.temperamentKey) << c.line;
        EXPECT_EQ(s.ReferenceNoteIndex, c.referenceNote) << c.line;
    }
}

// Anything but HARMONIC keeps the original rule, including a longer word that starts with it.
TEST_F(LoadSettingsTest, EstimatorNamesAsWrittenInTheFile) {
    struct Case {
        std::string_view line;
        EstimatorKind kind;
    };
    const std::array<Case, 6> cases = {{
        {"", EstimatorKind::Peak},
        {"ESTIMATOR = PEAK\n", EstimatorKind::Peak},
        {"Estimator = harmonic\n", EstimatorKind::Harmonic},
        {"ESTIMATOR = Har Monic\n", EstimatorKind::Harmonic},
        {"ESTIMATOR = HARMONICS\n", EstimatorKind::Peak},
        {"ESTIMATOR = YIN\n", EstimatorKind::Peak},
    }};
    for (const Case& c : cases) {
        const Settings s = loadSettings(writeFile(c.line));
        EXPECT_EQ(s.estimatorKind, c.kind) << c.line;
        EXPECT_EQ(s.SampleRate, 10240) << c.line;
    }
}

// The steps that divide the block into two, four or eight are taken; anything else is the whole
// block, back to back.
TEST_F(LoadSettingsTest, BlockStepsAsWrittenInTheFile) {
    struct Case {
        std::string_view line;
        std::uint16_t step;
    };
    const std::array<Case, 11> cases = {{
        {"", 1024},
        {"BLOCKSTEP = 1024\n", 1024},
        {"BLOCKSTEP = 512\n", 512},
        {"Block Step = 2 56\n", 256},
        {"BLOCKSTEP = $80\n", 128},
        {"BLOCKSTEP = 64\n", 1024},
        {"BLOCKSTEP = 300\n", 1024},
        {"BLOCKSTEP = 2048\n", 1024},
        {"BLOCKSTEP = 0\n", 1024},
        {"BLOCKSTEP = -256\n", 1024},
        {"BLOCKSTEP = 65792\n", 256},
    }};
    for (const Case& c : cases) {
        const Settings s = loadSettings(writeFile(c.line));
        EXPECT_EQ(s.blockStep, c.step) << c.line;
    }
}

TEST_F(LoadSettingsTest, MissingFileGivesValidatedDefaults) {
    const Settings s = loadSettings(folder_ / "KORAVEL.INI");
    EXPECT_EQ(s.SampleRate, 10240);
    EXPECT_EQ(s.TemperamentKeyIndex, 1);
    EXPECT_EQ(s.ReferenceNoteIndex, 10);
}

// The example the user documentation shows.
TEST(ExampleFileTest, DocumentedExampleReadsAsDescribed) {
    const Settings s = loadSettings(KORAVEL_TEST_DATA_DIR "/settings/KORAVEL.INI");
    EXPECT_FALSE(s.SpectrumLogScale);
    EXPECT_TRUE(s.CalibrateTimers);
    EXPECT_TRUE(s.ClockCursor);
    EXPECT_EQ(s.SampleRate, 11025);
    const std::array<int, 12> cents = {0, -10, -8, -6, -10, -2, -12, -4, -8, -12, -4, -8};
    for (std::size_t i = 1; i <= 12; ++i) {
        EXPECT_EQ(s.Temperament.signedEntry(i), cents[i - 1]) << "entry " << i;
    }
    EXPECT_EQ(s.ReferencePitch, 442.0);
    EXPECT_EQ(s.TemperamentKeyIndex, 1);
    EXPECT_EQ(s.ReferenceNoteIndex, 10);
    EXPECT_EQ(s.StretchKind, 1);
    EXPECT_EQ(s.RateCorrection, 0);
    EXPECT_EQ(s.LowFrequency, 40.0);
    EXPECT_EQ(s.HighFrequency, 2000.0);
    EXPECT_EQ(s.TimeConstant, 0.3);
    EXPECT_EQ(s.SpectrumGain, 4.0);
    EXPECT_FALSE(s.GreyScale);
    EXPECT_EQ(s.dataDir, "");
}

}  // namespace
}  // namespace settings
