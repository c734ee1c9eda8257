// The real program's command line as a user of Linux tools types it: a table of command lines
// with their exit codes and first lines of output, then the runs whose outputs need a closer
// look (signals, pipes, notes, settings lookup).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <csignal>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/ScriptedRun.h"
#include "host/sources/DemoSource.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

// The program in `dir`, its words after a shell prefix (environment changes); "$DIR" in a word
// is the work folder.
Outcome runIn(const WorkDir& dir, const std::string& prefix, const std::vector<std::string>& words) {
    std::string command =
        "cd " + shellQuoted(dir.path().string()) + " && " + prefix + " " + shellQuoted(KORAVEL_BINARY);
    for (std::string word : words) {
        if (const auto at = word.find("$DIR"); at != std::string::npos) word.replace(at, 4, dir.path().string());
        command += " " + shellQuoted(word);
    }
    command += " >" + shellQuoted(dir.file(".out")) + " 2>" + shellQuoted(dir.file(".err")) + " </dev/null";
    const int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, dir.read(".out"), dir.read(".err")};
}

std::string firstLine(const std::string& text) {
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    return line;
}

struct LineCase {
    const char* what;
    std::string prefix;
    std::vector<std::string> words;
    int exitCode;
    bool onStandardError;  // where the first line looked at is
    std::string firstLineStart;
};

class CommandLines : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLines, EndWithTheirCodeAndSayWhatTheyShould) {
    const LineCase& c = GetParam();
    WorkDir dir;
    CardSound().tone(440.0, 60.0, 1.0).write(dir.file("song.wav"));
    const Outcome run = runIn(dir, c.prefix, c.words);
    EXPECT_EQ(run.exitCode, c.exitCode) << c.what << "\n" << run.err;
    const std::string line = firstLine(c.onStandardError ? run.err : run.out);
    std::string start = c.firstLineStart;
    if (const auto at = start.find("$DIR"); at != std::string::npos) start.replace(at, 4, dir.path().string());
    EXPECT_TRUE(line.starts_with(start)) << c.what << ": " << line;
}

const std::string kQuick = "--seconds=1.5";

INSTANTIATE_TEST_SUITE_P(
    Table, CommandLines,
    ::testing::Values(
        LineCase{"help", "", {"-h"}, 0, false, "Usage: koravel [OPTION...] [FILE]"},
        LineCase{"help, long", "", {"--help"}, 0, false, "Usage: koravel"},
        LineCase{"version", "", {"-V"}, 0, false, "koravel 1.03"},
        LineCase{
            "a single-dash word", "", {"-x"}, 2, true, "koravel: unknown option \"-x\" (koravel --help lists them)"},
        LineCase{"an unknown long option", "", {"--frobnicate"}, 2, true, "koravel: unknown option \"--frobnicate\""},
        LineCase{"a value after a blank",
                 "",
                 {"--headless", "--input", "tone:440", "--seconds", "1.5", "--log", "-"},
                 0,
                 false,
                 "# frame\ttime\tpeak\tgain\tfrequency\tnote\tmidi\tname"},
        LineCase{"an audio file as the first word", "", {"--headless", "song.wav", "--log=-"}, 0, false, "# frame"},
        LineCase{"a log that cannot be created",
                 "",
                 {"--headless", "--input=silence", kQuick, "--log=$DIR/no/x.log"},
                 2,
                 true,
                 "koravel: cannot create $DIR/no/x.log: No such file or directory"},
        LineCase{"notes that cannot be created",
                 "",
                 {"--headless", "--input=silence", kQuick, "--notes=$DIR"},
                 2,
                 true,
                 "koravel: cannot create $DIR: Is a directory"},
        LineCase{"a recording that cannot be created",
                 "",
                 {"--headless", "--input=silence", kQuick, "--record=$DIR/no/r.wav"},
                 2,
                 true,
                 "koravel: cannot create $DIR/no/r.wav: No such file or directory"},
        LineCase{"a snapshot that cannot be created",
                 "",
                 {"--headless", "--input=silence", kQuick, "--snapshot=$DIR/no/s.png"},
                 2,
                 true,
                 "koravel: cannot write the snapshot $DIR/no/s.png: No such file or directory"},
        LineCase{"a log whose writes fail",
                 "",
                 {"--headless", "--input=tone:440", "--seconds=30", "--log=/dev/full"},
                 1,
                 true,
                 "koravel: cannot write /dev/full: No space left on device"},
        LineCase{"a settings file that cannot be read",
                 "",
                 {"--headless", "--input=silence", kQuick, "--settings=none.ini"},
                 2,
                 true,
                 "koravel: cannot read the settings file none.ini: No such file or directory"},
        LineCase{"an unknown key given with --set",
                 "",
                 {"--headless", "--input=silence", kQuick, "--set", "PITCH=442"},
                 0,
                 true,
                 "koravel: --set PITCH=442: no setting is called PITCH; the line is ignored"},
        LineCase{"a wrong audio driver",
                 "",
                 {"--audio-driver=nope"},
                 2,
                 true,
                 "koravel: --audio-driver=nope: no such audio driver; this build offers "},
        LineCase{"the host's BLASTER stays the host's",
                 "BLASTER='A300 I9 D7'",
                 {"--headless", "--input=silence", kQuick},
                 0,
                 false,
                 "KORAVEL 1.03"},
        LineCase{"a device that is not there",
                 "",
                 {"--headless", "--input=device:no-such-device-xyz"},
                 1,
                 true,
                 "koravel: no capture device is named \"no-such-device-xyz\" (--list-devices lists them)"},
        LineCase{"an endless script",
                 "",
                 {"--headless", "--input=silence", "--script=/dev/zero"},
                 2,
                 true,
                 "koravel: cannot read script \"/dev/zero\": not a regular file"},
        LineCase{"an endless settings file",
                 "mkfifo KORAVEL.INI &&",
                 {"--headless", "--input=silence", kQuick},
                 0,
                 true,
                 "koravel: the settings file KORAVEL.INI is not read (not a regular file); the defaults are used"},
        LineCase{"a terminal's escape in a file name",
                 "",
                 {"--headless", "--input=\x1b[31mred.wav"},
                 1,
                 true,
                 "koravel: cannot open audio file \"\\x1B[31mred.wav\": No such file or directory"},
        LineCase{"seconds past the machine's clock",
                 "",
                 {"--headless", "--input=silence", "--seconds=1e10"},
                 2,
                 true,
                 "koravel: --seconds=1e10: expected seconds above 0, at most 100000000"},
        LineCase{"a data file that is not there",
                 "",
                 {"--headless", "--input=silence", kQuick, "gone.ptc"},
                 0,
                 true,
                 "koravel: cannot show gone.ptc: No such file or directory"},
        LineCase{"an empty data file",
                 ": >empty.spc &&",
                 {"--headless", "--input=silence", kQuick, "empty.spc"},
                 0,
                 true,
                 "koravel: cannot show empty.spc: the file is empty"},
        LineCase{"a folder as a data file",
                 "mkdir take.osc &&",
                 {"--headless", "--input=silence", kQuick, "take.osc"},
                 0,
                 true,
                 "koravel: cannot show take.osc: Is a directory"},
        LineCase{"a data file of garbage",
                 "echo garbage >g.ptc &&",
                 {"--headless", "--input=silence", kQuick, "g.ptc"},
                 0,
                 true,
                 "koravel: cannot show g.ptc: it holds no row the view can show"},
        LineCase{"a live run without a display",
                 "env -u DISPLAY -u WAYLAND_DISPLAY",
                 {"--input=silence", "--seconds=2"},
                 1,
                 false,
                 "KORAVEL 1.03"},
        LineCase{"a line end inside a --set value",
                 "",
                 {"--headless", "--input=silence", kQuick, "--set", "STANDARDPITCH=442\nSAMPLERATE=8000"},
                 2,
                 true,
                 "koravel: --set=STANDARDPITCH=442\\x0ASAMPLERATE=8000: a setting is one line; this one holds a line "
                 "end"}),
    [](const ::testing::TestParamInfo<LineCase>& param) { return "case" + std::to_string(param.index); });

TEST(CommandLine, ALiveRunWithoutADisplaySaysToRunHeadless) {
    WorkDir dir;
    const Outcome run = runIn(dir, "env -u DISPLAY -u WAYLAND_DISPLAY", {"--input=silence", "--seconds=2"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.out.find("Graphics init error: "), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("run with --headless"), std::string::npos) << run.out;
}

// Ctrl+C, a termination request or a hang-up end the run as Esc would: the outputs are whole.
TEST(CommandLine, ASignalEndsTheRunWithEveryOutputComplete) {
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        WorkDir dir;
        const std::string command = "cd " + shellQuoted(dir.path().string()) + " && (" + shellQuoted(KORAVEL_BINARY) +
                                    " --headless --input=tone:440 --seconds=100000 --log=frames.log --record=heard.wav"
                                    " --snapshot=end.png >/dev/null 2>&1 & pid=$!; sleep 1; kill -" +
                                    std::to_string(signal) + " $pid; wait $pid; echo $? >code)";
        ASSERT_EQ(std::system(command.c_str()), 0);
        EXPECT_EQ(std::stoi(dir.read("code")), 128 + signal);
        const std::vector<LogLine> frames = loggedFrames(dir);
        EXPECT_GT(frames.size(), 100u) << "signal " << signal;
        EXPECT_TRUE(fs::exists(dir.file("end.png")));
        // The WAV's header counts every block logged.
        const std::string wav = dir.read("heard.wav");
        ASSERT_GT(wav.size(), 44u);
        const auto dataBytes = static_cast<std::uint32_t>(
            static_cast<unsigned char>(wav[40]) | static_cast<unsigned char>(wav[41]) << 8 |
            static_cast<unsigned char>(wav[42]) << 16 | static_cast<unsigned char>(wav[43]) << 24);
        EXPECT_EQ(dataBytes, wav.size() - 44);
        EXPECT_EQ(dataBytes, frames.size() * 1024);
    }
}

// A run that cannot start leaves an older log of the name as it was.
TEST(CommandLine, AStartThatFailsKeepsTheOlderLog) {
    WorkDir dir;
    dir.write("frames.log", "yesterday's log\n");
    const Outcome run =
        runIn(dir, "", {"--headless", "--input=silence", kQuick, "--log=frames.log", "--record=$DIR/no/r.wav"});
    EXPECT_EQ(run.exitCode, 2) << run.err;
    EXPECT_EQ(dir.read("frames.log"), "yesterday's log\n");
    std::size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.path())) ++files;
    EXPECT_EQ(files, 3u) << "frames.log and the run's own .out and .err, no temporary file";
}

// A reader that goes away (head) ends the run quietly, as SIGPIPE would, with nothing to report.
TEST(CommandLine, AClosedPipeEndsTheRunQuietly) {
    WorkDir dir;
    const std::string command =
        "cd " + shellQuoted(dir.path().string()) + " && (" + shellQuoted(KORAVEL_BINARY) +
        " --headless --input=demo --log=- 2>err.txt | head -n 3 >/dev/null; echo ${PIPESTATUS[0]} >code)";
    ASSERT_EQ(std::system(("bash -c " + shellQuoted(command)).c_str()), 0);
    EXPECT_EQ(std::stoi(dir.read("code")), 128 + SIGPIPE);
    EXPECT_EQ(dir.read("err.txt").find("koravel:"), std::string::npos) << dir.read("err.txt");
}

// The demo's phrase comes back as its notes, each where it was played and as far off as it was.
TEST(CommandLine, NotesOfTheDemoPhrase) {
    WorkDir dir;
    const Outcome run = runIn(dir, "", {"--headless", "--input=demo", "--notes=-"});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    std::istringstream lines(run.out);
    std::string line;
    std::getline(lines, line);
    EXPECT_EQ(line, "# onset\tend\tname\tmidi\tfrequency\tcents\tframes");
    const auto phrase = host::DemoSource::phrase();
    std::size_t i = 0;
    for (; std::getline(lines, line); ++i) {
        ASSERT_LT(i, phrase.size()) << line;
        std::istringstream fields(line);
        double onset = 0, end = 0, frequency = 0, cents = 0;
        std::string name;
        int midi = 0, frames = 0;
        fields >> onset >> end >> name >> midi >> frequency >> cents >> frames;
        EXPECT_EQ(name, phrase[i].name);
        EXPECT_EQ(midi, phrase[i].midiNote);
        EXPECT_NEAR(onset, phrase[i].start, 0.1) << name;
        EXPECT_NEAR(cents, phrase[i].cents, 2.0) << name;
        EXPECT_NEAR(frequency, phrase[i].frequency(), phrase[i].frequency() * 0.002) << name;
        EXPECT_GE(frames, 5);
    }
    EXPECT_EQ(i, phrase.size());
}

TEST(CommandLine, TheLogAsJsonLinesAndAsCommaSeparatedValues) {
    WorkDir dir;
    const Outcome jsonl = runIn(dir, "", {"--headless", "--input=tone:440", kQuick, "--log=-", "--log-format=jsonl"});
    ASSERT_EQ(jsonl.exitCode, 0) << jsonl.err;
    std::istringstream lines(jsonl.out);
    std::string line;
    int objects = 0;
    while (std::getline(lines, line)) {
        const auto frame = nlohmann::json::parse(line);
        ++objects;
        if (frame["frame"] == 1) {
            EXPECT_TRUE(frame["midi"].is_null());
            EXPECT_LT(frame["time"].get<double>(), 0.0);
        } else {
            EXPECT_EQ(frame["midi"], 69);
            EXPECT_EQ(frame["name"], "A4");
            EXPECT_EQ(frame["range"], "ok");
        }
    }
    EXPECT_GE(objects, 4);
    const Outcome csv = runIn(dir, "", {"--headless", "--input=tone:440", kQuick, "--log=-", "--log-format=csv"});
    EXPECT_EQ(firstLine(csv.out), "frame,time,peak,gain,frequency,note,midi,name,cents,tolerance,range,machine");
}

// KORAVEL.INI is found in the current folder whatever the case of its name, else in the XDG
// config folder; --set comes after the file.
TEST(CommandLine, SettingsAreLookedUpAndSetAfterwards) {
    WorkDir dir;
    fs::create_directories(dir.path() / "config" / "koravel");
    dir.write("config/koravel/KORAVEL.INI", "STANDARDPITCH=442\n");
    const std::string xdg = "XDG_CONFIG_HOME=" + shellQuoted(dir.file("config"));
    const auto lastNote = [&](const std::vector<std::string>& extra) {
        std::vector<std::string> words{"--headless", "--input=tone:442", "--seconds=2", "--log=-"};
        words.insert(words.end(), extra.begin(), extra.end());
        const Outcome run = runIn(dir, xdg, words);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const auto frames = parseLog(run.out);
        return frames.empty() ? 999 : frames.back().cents;
    };
    EXPECT_EQ(lastNote({}), 0) << "the XDG file tunes A to 442";
    dir.write("koravel.ini", "STANDARDPITCH=440\n");
    EXPECT_EQ(lastNote({}), 8) << "the current folder's file comes first, however its name is written";
    EXPECT_EQ(lastNote({"--set", "STANDARDPITCH=442"}), 0) << "--set comes after the file";
}

}  // namespace
}  // namespace e2e
