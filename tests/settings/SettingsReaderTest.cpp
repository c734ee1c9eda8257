#include "settings/SettingsReader.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <sstream>
#include <string>

#include "SettingsFileFixture.h"
#include "settings/SettingsTable.h"

namespace settings {
namespace {

// Reads text with the real table into a fresh record; no validation, so the stored values show.
class ReadSettingsTest : public testing::SettingsFileFixture {
protected:
    Settings read(std::string_view contents) {
        Settings settings;
        const SettingsTable table = settingsTable(settings);
        reader_.readSettings(writeFile(contents), table, table.size());
        return settings;
    }

    SettingsReader reader_;
};

TEST_F(ReadSettingsTest, MissingFileLeavesTheDefaults) {
    Settings settings;
    settings.SampleRate = 1234;
    const SettingsTable table = settingsTable(settings);
    reader_.readSettings(folder_ / "NOSUCH.INI", table, table.size());
    reader_.readSettings(folder_, table, table.size());  // a folder is not a file either
    EXPECT_EQ(settings.SampleRate, 1234);
}

TEST_F(ReadSettingsTest, ReadsEveryKindOfValue) {
    const Settings s = read(
        "LOGSPECTRUM=on\n"
        "CALIBRATE=no\n"
        "MOUSETIMER=FALSE\n"
        "SAMPLERATE=11025\n"
        "USERSCALE=10, -5, 3\n"
        "STANDARDPITCH=442.5\n"
        "USERSCALEKEY=d#\n"
        "ZEROPITCH=e\n"
        "STRETCHING=2\n"
        "MANUALCORRECTION=-12\n"
        "LOWERFREQ=55\n"
        "UPPERFREQ=2E3\n"
        "SMOOTHING=0.5\n"
        "MAGNIFYSPEC=8\n"
        "GRAYSCALE=1\n"
        "DATADIR=/tmp/Tuner Data\n");
    EXPECT_TRUE(s.SpectrumLogScale);
    EXPECT_FALSE(s.CalibrateTimers);
    EXPECT_FALSE(s.ClockCursor);
    EXPECT_EQ(s.SampleRate, 11025);
    EXPECT_EQ(s.Temperament.entries, (std::array<std::uint8_t, 12>{10, 251, 3}));
    EXPECT_EQ(s.ReferencePitch, 442.5);
    EXPECT_EQ(s.TemperamentKey, "D#");
    EXPECT_EQ(s.ReferenceNote, "E");
    EXPECT_EQ(s.StretchKind, 2);
    EXPECT_EQ(s.RateCorrection, -12);
    EXPECT_EQ(s.LowFrequency, 55.0);
    EXPECT_EQ(s.HighFrequency, 2000.0);
    EXPECT_EQ(s.TimeConstant, 0.5);
    EXPECT_EQ(s.SpectrumGain, 8.0);
    EXPECT_TRUE(s.GreyScale);
    EXPECT_EQ(s.dataDir, "/tmp/Tuner Data");
}

TEST_F(ReadSettingsTest, BlanksAndTabsAnywhereAndAnyCase) {
    EXPECT_EQ(read("Sample Rate = 11 025\n").SampleRate, 11025);
    EXPECT_EQ(read("\tsamplerate\t=\t8\t0\t0\t0\n").SampleRate, 8000);
    EXPECT_EQ(read("s a m p l e r a t e=9000").SampleRate, 9000);
}

TEST_F(ReadSettingsTest, BooleanWordsInAnyCase) {
    EXPECT_TRUE(read("GRAYSCALE=Yes\n").GreyScale);
    EXPECT_TRUE(read("GRAYSCALE=yes\n").GreyScale);
    EXPECT_TRUE(read("GRAYSCALE=t r u e\n").GreyScale);
    EXPECT_FALSE(read("GRAYSCALE=Y\n").GreyScale);
    EXPECT_TRUE(read("CALIBRATE=N\n").CalibrateTimers);
}

TEST_F(ReadSettingsTest, ValuesThatDoNotParseLeaveTheSetting) {
    const Settings s = read(
        "SAMPLERATE=fast\n"
        "STANDARDPITCH=5.\n"
        "LOWERFREQ=.5\n"
        "STRETCHING=-2147483648\n"
        "MANUALCORRECTION=99999999999999999999\n"
        "SMOOTHING=1E9999\n"
        "USERSCALE=x,1,2\n"
        "GRAYSCALE=maybe\n");
    const Settings defaults;
    EXPECT_EQ(s.SampleRate, defaults.SampleRate);
    EXPECT_EQ(s.ReferencePitch, defaults.ReferencePitch);
    EXPECT_EQ(s.LowFrequency, defaults.LowFrequency);
    EXPECT_EQ(s.StretchKind, defaults.StretchKind);
    EXPECT_EQ(s.RateCorrection, defaults.RateCorrection);
    EXPECT_EQ(s.TimeConstant, defaults.TimeConstant);
    EXPECT_EQ(s.Temperament, defaults.Temperament);
    EXPECT_EQ(s.GreyScale, defaults.GreyScale);
}

TEST_F(ReadSettingsTest, IntegersKeepTheirLowBits) {
    EXPECT_EQ(read("SAMPLERATE=$1F\n").SampleRate, 31);
    EXPECT_EQ(read("SAMPLERATE=-1\n").SampleRate, 65535);
    EXPECT_EQ(read("SAMPLERATE=70000\n").SampleRate, 70000 - 65536);
    EXPECT_EQ(read("STRETCHING=300\n").StretchKind, 44);
    EXPECT_EQ(read("MANUALCORRECTION=200\n").RateCorrection, -56);
}

TEST_F(ReadSettingsTest, ByteListLeavesLaterEntries) {
    Settings settings;
    settings.Temperament.entries.fill(7);
    const SettingsTable table = settingsTable(settings);
    reader_.readSettings(writeFile("USERSCALE = 10, -5, 3\n"), table, table.size());
    EXPECT_EQ(settings.Temperament.entries, (std::array<std::uint8_t, 12>{10, 251, 3, 7, 7, 7, 7, 7, 7, 7, 7, 7}));
    EXPECT_EQ(settings.Temperament.capacity, 12);
}

TEST_F(ReadSettingsTest, EmptyValueStoresAnEmptyText) {
    EXPECT_TRUE(read("ZEROPITCH=\n").ReferenceNote.empty());
    EXPECT_TRUE(read("USERSCALEKEY=  \n").TemperamentKey.empty());
}

TEST_F(ReadSettingsTest, TextsAreCutToTheirCapacity) {
    EXPECT_EQ(read("ZEROPITCH=bbb\n").ReferenceNote, "BB");
    const Settings s = read("DATADIR=" + std::string(400, 'd') + "\n");
    EXPECT_EQ(s.dataDir.size(), 255u - 8u);  // what is left of a 255-character line
}

TEST_F(ReadSettingsTest, DataDirKeepsCaseAndInnerBlanks) {
    EXPECT_EQ(read("data dir =  \t/home/Me/My Data \t\n").dataDir, "/home/Me/My Data");
    EXPECT_EQ(read("DATADIR=C:\\TUNER=1\n").dataDir, "C:\\TUNER=1");
}

TEST_F(ReadSettingsTest, LaterLineWins) {
    EXPECT_EQ(read("SAMPLERATE=8000\nSAMPLERATE=9000\n").SampleRate, 9000);
    // A later line that does not parse does not undo the earlier one.
    EXPECT_EQ(read("SAMPLERATE=8000\nSAMPLERATE=x\n").SampleRate, 8000);
    // Both names of the temperament key set the same variable.
    EXPECT_EQ(read("USERSCALEKEY=D\nUSERSCALEKEY=G\n").TemperamentKey, "G");
}

TEST_F(ReadSettingsTest, LineEndings) {
    EXPECT_EQ(read("SAMPLERATE=8000\r\nGRAYSCALE=on\r\n").SampleRate, 8000);
    EXPECT_TRUE(read("SAMPLERATE=8000\r\nGRAYSCALE=on\r\n").GreyScale);
    EXPECT_TRUE(read("SAMPLERATE=8000\nGRAYSCALE=on").GreyScale);                // no end at the end
    EXPECT_TRUE(read("SAMPLERATE=8000\nGRAYSCALE=on\r").GreyScale);              // a lost LF
    EXPECT_EQ(read("SAMPLERATE=8000\r\r\n").SampleRate, Settings{}.SampleRate);  // CR in the value
    EXPECT_EQ(read("\n\n\r\n\nSAMPLERATE=8000\n\n").SampleRate, 8000);
}

TEST_F(ReadSettingsTest, CommentCharactersFirstInTheLine) {
    for (const char comment : std::string_view("!#%/;>[")) {
        const std::string line = std::string(1, comment) + "SAMPLERATE=8000\n";
        EXPECT_EQ(read(line).SampleRate, Settings{}.SampleRate) << line;
    }
    EXPECT_EQ(read("[tuner]\nSAMPLERATE=8000\n").SampleRate, 8000);
    EXPECT_EQ(read("SAMPLERATE=8000 ; a comment\n").SampleRate, Settings{}.SampleRate);
}

TEST_F(ReadSettingsTest, LinesWithoutAKeyAndValue) {
    const Settings s = read("SAMPLERATE 8000\n=SAMPLERATE=8000\n==\n=\nGRAYSCALE==on\n");
    EXPECT_EQ(s.SampleRate, Settings{}.SampleRate);
    EXPECT_FALSE(s.GreyScale);  // the value is "=ON"
}

TEST_F(ReadSettingsTest, LongLineKeepsItsFirst255Characters) {
    // The value's first two digits are characters 254 and 255, the next two are cut off.
    const std::string key = "SAMPLERATE=";
    const std::string line = key + std::string(253 - key.size(), ' ') + "8000";
    ASSERT_EQ(line.size(), 257u);
    const Settings s = read(line + "\r\nGRAYSCALE=on\n");
    EXPECT_EQ(s.SampleRate, 80);
    EXPECT_TRUE(s.GreyScale);
}

TEST_F(ReadSettingsTest, EntriesLimitTheSearch) {
    Settings settings;
    const SettingsTable table = settingsTable(settings);
    reader_.readSettings(writeFile("USERSCALEKEY=G\nGRAYSCALE=on\n"), table, kOriginalSettingsEntries);
    EXPECT_EQ(settings.TemperamentKey, "C");
    EXPECT_TRUE(settings.GreyScale);
    reader_.readSettings(writeFile("GRAYSCALE=off\n"), table, 1000);  // beyond the table: all of it
    EXPECT_FALSE(settings.GreyScale);
}

TEST(ReadSettingsStreamTest, ReadsFromMemory) {
    Settings settings;
    const SettingsTable table = settingsTable(settings);
    std::istringstream text("SAMPLERATE=22050\r\nSTANDARDPITCH=415");
    SettingsReader{}.readSettings(text, table, table.size());
    EXPECT_EQ(settings.SampleRate, 22050);
    EXPECT_EQ(settings.ReferencePitch, 415.0);
}

// Short lines, with a table of one one-letter key.
class ShortLineTest : public testing::SettingsFileFixture {
protected:
    std::uint8_t read(std::string_view contents, std::string_view key = "X") {
        std::uint8_t value = 0;
        const std::array<SettingsEntry, 1> table = {SettingsEntry{keyHashOf(key), ValueType::SmallInteger, &value}};
        SettingsReader{}.readSettings(writeFile(contents), table, table.size());
        return value;
    }
};

TEST_F(ShortLineTest, ThreeCharactersAreTooFew) {
    EXPECT_EQ(read("X=1\n"), 0);
    EXPECT_EQ(read("X=1\r\n"), 0);  // the CR belongs to the line end
    EXPECT_EQ(read("X= 1\n"), 1);
    EXPECT_EQ(read("X=12\n"), 12);
    EXPECT_EQ(read("X=1"), 0);
    EXPECT_EQ(read("X =1"), 1);
}

TEST_F(ShortLineTest, IndentedCommentIsReadAsALine) {
    EXPECT_EQ(read(";KEY=5\n", ";KEY"), 0);
    EXPECT_EQ(read(" ;KEY=5\n", ";KEY"), 5);
}

TEST(SettingsEntryTest, TargetOfTheWrongKindIsIgnored) {
    double real = 1.0;
    const std::array<SettingsEntry, 2> table = {SettingsEntry{keyHashOf("A"), ValueType::Integer, &real},
                                                SettingsEntry{keyHashOf("B"), ValueType::Text, std::monostate{}}};
    const SettingsReader reader;
    EXPECT_FALSE(reader.readLine("A = 5", table));
    EXPECT_FALSE(reader.readLine("B = 5", table));
    EXPECT_EQ(real, 1.0);
}

TEST(SettingsEntryTest, FirstEntryWithTheHashIsUsed) {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    const std::array<SettingsEntry, 2> table = {SettingsEntry{keyHashOf("KEY"), ValueType::SmallInteger, &first},
                                                SettingsEntry{keyHashOf("KEY"), ValueType::SmallInteger, &second}};
    EXPECT_TRUE(SettingsReader{}.readLine("KEY=9", table));
    EXPECT_EQ(first, 9);
    EXPECT_EQ(second, 0);
}

}  // namespace
}  // namespace settings
