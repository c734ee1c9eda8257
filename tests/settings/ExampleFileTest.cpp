#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "settings/CanonicalForm.h"
#include "settings/KeyHashTable.h"
#include "settings/SettingsFileFixture.h"
#include "settings/SettingsTable.h"

// The example settings file that is installed beside the documentation: every key the program
// reads is in it, commented out, with its default.
namespace {

std::string exampleText() {
    std::ifstream file(KORAVEL_TEST_DATA_DIR "/../../data/KORAVEL.INI.example", std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The lines ";Key = value": a setting with only its comment character in front.
const std::regex kCommentedSetting("^;([A-Za-z]+) = (.*)$");

using ExampleFile = settings::testing::SettingsFileFixture;

TEST_F(ExampleFile, HoldsEveryKeyTheProgramReads) {
    const std::string text = exampleText();
    ASSERT_FALSE(text.empty());
    std::set<std::uint32_t> written;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        std::smatch match;
        if (std::regex_match(line, match, kCommentedSetting)) {
            written.insert(settings::keyHashOf(settings::canonicalForm(match[1].str())));
        }
    }
    settings::Settings values;
    std::set<std::uint32_t> read;
    for (const settings::SettingsEntry& entry : settings::settingsTable(values)) {
        // The older key of the temperament's first note is known by its hash only.
        if (entry.keyHash != settings::keys::kTemperamentKey) read.insert(entry.keyHash);
    }
    EXPECT_EQ(written, read);
}

TEST_F(ExampleFile, EveryValueInItIsTheDefault) {
    std::string uncommented;
    std::istringstream lines(exampleText());
    for (std::string line; std::getline(lines, line);) {
        if (std::regex_match(line, kCommentedSetting)) line.erase(0, 1);
        uncommented += line + "\n";
    }
    const settings::Settings read = settings::loadSettings(writeFile(uncommented));
    const settings::Settings defaults;
    EXPECT_EQ(read.SpectrumLogScale, defaults.SpectrumLogScale);
    EXPECT_EQ(read.CalibrateTimers, defaults.CalibrateTimers);
    EXPECT_EQ(read.ClockCursor, defaults.ClockCursor);
    EXPECT_EQ(read.SampleRate, defaults.SampleRate);
    EXPECT_EQ(read.Temperament, defaults.Temperament);
    EXPECT_EQ(read.ReferencePitch, defaults.ReferencePitch);
    EXPECT_EQ(read.TemperamentKeyIndex, defaults.TemperamentKeyIndex);
    EXPECT_EQ(read.ReferenceNoteIndex, defaults.ReferenceNoteIndex);
    EXPECT_EQ(read.StretchKind, defaults.StretchKind);
    EXPECT_EQ(read.RateCorrection, defaults.RateCorrection);
    EXPECT_EQ(read.LowFrequency, defaults.LowFrequency);
    EXPECT_EQ(read.HighFrequency, defaults.HighFrequency);
    EXPECT_EQ(read.TimeConstant, defaults.TimeConstant);
    EXPECT_EQ(read.SpectrumGain, defaults.SpectrumGain);
    EXPECT_EQ(read.GreyScale, defaults.GreyScale);
    // The one example value that is not a default: the data folder has none.
    EXPECT_EQ(read.dataDir, "/home/me/tunings");
}

}  // namespace
