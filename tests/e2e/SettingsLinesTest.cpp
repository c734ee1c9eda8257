// What the real program says on standard error of a settings file: each line it does not take
// as written gets one line saying what was read and what is used instead, and a file of junk
// gets the first few of them and a count of the rest.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"

namespace e2e {
namespace {

struct SettingsCase {
    const char* what;
    std::string file;  // KORAVEL.INI, one line
    std::string said;  // standard error, whole; empty when nothing is to be said
};

void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.what; }

std::string repeated(char c, std::size_t count) { return std::string(count, c); }

class SettingsLines : public ::testing::TestWithParam<SettingsCase> {};

TEST_P(SettingsLines, EachCorrectionIsSaidInOneLine) {
    const SettingsCase& c = GetParam();
    WorkDir dir;
    dir.write("KORAVEL.INI", c.file + "\n");
    const ProgramRun run = runProgram(dir, {"--headless", "--input=silence", "--seconds=1.5"});
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_EQ(run.err, c.said.empty() ? "" : "koravel: KORAVEL.INI line 1: " + c.said + "\n") << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Table, SettingsLines,
    ::testing::Values(
        SettingsCase{"a value as written", "STANDARDPITCH = 442", ""},
        SettingsCase{"a note in small letters", "ZeroPitch = c#", ""},
        SettingsCase{"an estimator in small letters", "Estimator = Harmonic", ""},
        SettingsCase{"a step as written", "BLOCKSTEP = 256", ""},
        SettingsCase{"a step that is not a block's half, quarter or eighth", "BLOCKSTEP = 300",
                     "BLOCKSTEP = 300 is out of range; 1024 is used"},
        SettingsCase{"an unknown key", "PITCH = 442", "no setting is called PITCH; the line is ignored"},
        SettingsCase{"a value that cannot be read", "CALIBRATE = maybe",
                     "CALIBRATE = maybe cannot be read; ON is used"},
        SettingsCase{"a value out of range", "STANDARDPITCH = 700", "STANDARDPITCH = 700 is out of range; 440 is used"},
        SettingsCase{"a flat is not a note", "USERSCALEKEY = Db", "USERSCALEKEY = Db is not a note name; C is used"},
        SettingsCase{"H is not a note", "ZEROPITCH = H", "ZEROPITCH = H is not a note name; A is used"},
        SettingsCase{"a note name cut to its two characters", "USERSCALEKEY = C#X",
                     "USERSCALEKEY = C#X is not a note name; C# is used"},
        SettingsCase{"an estimator nobody knows", "ESTIMATOR = junk",
                     "ESTIMATOR = junk is not the name of an estimator; PEAK is used"},
        SettingsCase{"a thirteenth item", "USERSCALE = 1,2,3,4,5,6,7,8,9,10,11,12,13",
                     "USERSCALE = 1,2,3,4,5,6,7,8,9,10,11,12,13 has more than 12 items; 1,2,3,4,5,6,7,8,9,10,11,12 is "
                     "used"},
        SettingsCase{"an item that ends the list", "USERSCALE = 5,x,7",
                     "USERSCALE = 5,x,7 cannot be read from item 2 on; 5,0,0,0,0,0,0,0,0,0,0,0 is used"},
        SettingsCase{"an item past a byte", "USERSCALE = 5,200",
                     "USERSCALE = 5,200 is out of range; 5,-56,0,0,0,0,0,0,0,0,0,0 is used"},
        SettingsCase{"a small integer past its byte", "MANUALCORRECTION = 200",
                     "MANUALCORRECTION = 200 is out of range; -56 is used"},
        SettingsCase{"an integer past its 16 bits", "SAMPLERATE = 75536",
                     "SAMPLERATE = 75536 is out of range; 10000 is used"},
        SettingsCase{"a folder longer than a line is read", "DATADIR=" + repeated('d', 248),
                     "DATADIR = " + repeated('d', 247) + "... runs past the 255 characters of a line that are read; " +
                         repeated('d', 247) + " is used"}),
    [](const ::testing::TestParamInfo<SettingsCase>& param) { return "case" + std::to_string(param.index); });

// A limit no line sets is moved into the band of the rate a line sets, and that line says so.
TEST(SettingsLines, ARateThatMovesAPitchLimitSaysSo) {
    WorkDir dir;
    dir.write("KORAVEL.INI", "SAMPLERATE = 48000\n");
    const ProgramRun run = runProgram(dir, {"--headless", "--input=silence", "--seconds=1.5"});
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_EQ(run.err,
              "koravel: KORAVEL.INI line 1: SAMPLERATE = 48000 moves LOWERFREQ from 27.5 into the band it carries; "
              "70.3125 is used\n");
}

// A megabyte of lines nobody can read: ten of them are named, then how many more there are.
TEST(SettingsLines, AFileOfJunkIsSaidInElevenLines) {
    WorkDir dir;
    std::string junk;
    constexpr std::size_t kLines = (1u << 20) / 7;
    for (std::size_t i = 0; i < kLines; ++i) junk += "JUNK=1\n";
    dir.write("KORAVEL.INI", junk);
    const ProgramRun run = runProgram(dir, {"--headless", "--input=silence", "--seconds=1.5"});
    EXPECT_EQ(run.exitCode, 0);
    std::string said;
    for (int line = 1; line <= 10; ++line)
        said +=
            "koravel: KORAVEL.INI line " + std::to_string(line) + ": no setting is called JUNK; the line is ignored\n";
    said += "koravel: " + std::to_string(kLines - 10) + " more lines like these about the settings are not shown\n";
    EXPECT_EQ(run.err, said);
}

}  // namespace
}  // namespace e2e
