#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>

#include "SettingsFileFixture.h"
#include "settings/SettingsReader.h"
#include "settings/SettingsTable.h"
#include "settings/ValidateSettings.h"

namespace settings {
namespace {

// Whatever the file holds, reading ends, and validation leaves every setting in its range.
class BadInputTest : public testing::SettingsFileFixture {
protected:
    Settings readAndValidate(std::string_view contents) {
        Settings settings;
        const SettingsTable table = settingsTable(settings);
        SettingsReader{}.readSettings(writeFile(contents), table, table.size());
        validateSettings(settings);
        return settings;
    }

    static void expectInRange(const Settings& s) {
        EXPECT_GE(s.SampleRate, 5512);
        EXPECT_LE(s.SampleRate, 48000);
        EXPECT_GE(s.ReferencePitch, 300.0);
        EXPECT_LE(s.ReferencePitch, 600.0);
        EXPECT_GE(s.TemperamentKeyIndex, 1);
        EXPECT_LE(s.TemperamentKeyIndex, 12);
        EXPECT_GE(s.ReferenceNoteIndex, 1);
        EXPECT_LE(s.ReferenceNoteIndex, 12);
        EXPECT_LE(s.StretchKind, 3);
        EXPECT_LE(s.RateCorrection, 100);
        EXPECT_GE(s.RateCorrection, -100);
        EXPECT_LT(s.LowFrequency, s.HighFrequency);
        EXPECT_TRUE(s.TimeConstant == 0.0 || (s.TimeConstant >= 0.01 && s.TimeConstant <= 10.0));
        EXPECT_EQ(s.Temperament.capacity, 12);
        EXPECT_LE(s.TemperamentKey.size(), 2u);
        EXPECT_LE(s.ReferenceNote.size(), 2u);
        EXPECT_LE(s.dataDir.size(), 255u);
    }
};

TEST_F(BadInputTest, BinaryGarbage) {
    std::mt19937 random(8);
    std::string garbage(64 * 1024, '\0');
    for (char& c : garbage) {
        c = static_cast<char>(random() & 0xFFu);
    }
    // Keys that are known, among the garbage, are still found.
    garbage += "\nSAMPLERATE=\x01\x02\nGRAYSCALE=ON\n";
    garbage += std::string("\0\0\0", 3);
    const Settings s = readAndValidate(garbage);
    expectInRange(s);
    EXPECT_TRUE(s.GreyScale);
}

TEST_F(BadInputTest, LinesOfThousandsOfCharacters) {
    const std::string huge(100000, 'A');
    const Settings s = readAndValidate(huge + "=" + huge + "\nSAMPLERATE=" + huge +
                                       "\nUSERSCALE=" + std::string(50000, ',') + "\nZEROPITCH=E\n" + huge);
    expectInRange(s);
    EXPECT_EQ(s.SampleRate, 10240);
    EXPECT_EQ(s.ReferenceNoteIndex, 5);
}

TEST_F(BadInputTest, NoLineEndsAtAll) {
    std::string oneLine;
    for (int i = 0; i < 10000; ++i) {
        oneLine += "SAMPLERATE=8000\r";
    }
    expectInRange(readAndValidate(oneLine));
}

TEST_F(BadInputTest, HugeNumbers) {
    const Settings s = readAndValidate("SAMPLERATE=" + std::string(200, '9') + "\n" +
                                       "STANDARDPITCH=1E308\n"
                                       "LOWERFREQ=-1E308\n"
                                       "UPPERFREQ=1" +
                                       std::string(200, '0') + "\n" +
                                       "SMOOTHING=1E-400\n"
                                       "MANUALCORRECTION=$FFFFFFFFFF\n"
                                       "STRETCHING=-2147483647\n"
                                       "MAGNIFYSPEC=1E999\n");
    expectInRange(s);
    EXPECT_EQ(s.SampleRate, 10240);
    EXPECT_EQ(s.ReferencePitch, 440.0);
    EXPECT_EQ(s.StretchKind, 1);  // the low byte of 80000001h, a valid curve
    EXPECT_EQ(s.SpectrumGain, 2.0);
}

TEST_F(BadInputTest, ListsWithHundredsOfItems) {
    std::string items;
    for (int i = 0; i < 1000; ++i) {
        items += std::to_string(i * 7 - 3000) + ", ";
    }
    const Settings s = readAndValidate("USERSCALE=" + items + "\nUSERSCALE=1,x,,,,," + items);
    expectInRange(s);
    EXPECT_EQ(s.Temperament.signedEntry(1), 1);
    EXPECT_EQ(s.Temperament.entries[1], static_cast<std::uint8_t>(7 - 3000));
}

TEST_F(BadInputTest, NothingButSeparators) {
    expectInRange(readAndValidate(std::string(5000, '=') + "\n" + std::string(5000, '\n') + std::string(5000, '\r') +
                                  std::string(5000, '\t')));
}

}  // namespace
}  // namespace settings
