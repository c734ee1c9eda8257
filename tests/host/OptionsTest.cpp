#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "host/base/Options.h"

namespace host {
namespace {

struct ValidCase {
    std::vector<std::string> args;
    std::function<void(const HostOptions&)> check;
};

OptionsOutcome parse(const std::vector<std::string>& args) { return parseOptions(args); }

TEST(Options, DefaultsWithoutArguments) {
    const auto outcome = parse({});
    ASSERT_TRUE(outcome.options) << outcome.text;
    const HostOptions& o = *outcome.options;
    EXPECT_EQ(o.input.kind, InputSpec::Kind::Capture);
    EXPECT_TRUE(o.input.device.empty());
    EXPECT_FALSE(o.headless);
    EXPECT_EQ(o.scale, 2);
    EXPECT_TRUE(o.mouse);
    EXPECT_FALSE(o.seconds);
    EXPECT_EQ(o.clock, machine::ClockKind::Live);
    EXPECT_TRUE(o.card.present);
    EXPECT_EQ(o.card.basePort, 0x220);
    EXPECT_EQ(o.card.irq, 5);
    EXPECT_EQ(o.card.dmaChannel, 1);
    EXPECT_EQ(o.card.dspVersion, 0x040D);
    EXPECT_EQ(o.card.clockScale, 1.0);
    EXPECT_EQ(o.firstArgument(), "");
}

TEST(Options, ValidValues) {
    const std::vector<ValidCase> cases{
        {{"--input=demo"}, [](const HostOptions& o) { EXPECT_EQ(o.input.kind, InputSpec::Kind::Demo); }},
        {{"--input=tone:440:0.3"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.input.kind, InputSpec::Kind::Tone);
             EXPECT_EQ(o.input.frequency, 440.0);
             EXPECT_EQ(o.input.amplitude, 0.3);
         }},
        {{"--input=device:USB"}, [](const HostOptions& o) { EXPECT_EQ(o.input.device, "USB"); }},
        {{"--input=take 1.wav"}, [](const HostOptions& o) { EXPECT_EQ(o.input.path, "take 1.wav"); }},
        {{"--headless", "--input=demo"},
         [](const HostOptions& o) {
             EXPECT_TRUE(o.headless);
             EXPECT_EQ(o.clock, machine::ClockKind::Virtual);
         }},
        // A device sets its own pace, headless too.
        {{"--headless"}, [](const HostOptions& o) { EXPECT_EQ(o.clock, machine::ClockKind::Live); }},
        {{"--headless", "--clock=live"}, [](const HostOptions& o) { EXPECT_EQ(o.clock, machine::ClockKind::Live); }},
        {{"--clock=virtual"}, [](const HostOptions& o) { EXPECT_EQ(o.clock, machine::ClockKind::Virtual); }},
        {{"--script=run.txt", "--snapshot=end.png"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.scriptPath, "run.txt");
             EXPECT_EQ(o.snapshotPath, "end.png");
         }},
        {{"--seconds=2.5"}, [](const HostOptions& o) { EXPECT_EQ(o.seconds, 2.5); }},
        {{"--scale=1"}, [](const HostOptions& o) { EXPECT_EQ(o.scale, 1); }},
        {{"--scale=16"}, [](const HostOptions& o) { EXPECT_EQ(o.scale, 16); }},
        {{"--no-mouse"}, [](const HostOptions& o) { EXPECT_FALSE(o.mouse); }},
        {{"--list-devices"}, [](const HostOptions& o) { EXPECT_TRUE(o.listDevices); }},
        {{"--log=-"}, [](const HostOptions& o) { EXPECT_EQ(o.logPath, "-"); }},
        {{"--record=heard.wav"}, [](const HostOptions& o) { EXPECT_EQ(o.recordPath, "heard.wav"); }},
        {{"--card=none"}, [](const HostOptions& o) { EXPECT_FALSE(o.card.present); }},
        {{"--card=sb"}, [](const HostOptions& o) { EXPECT_TRUE(o.card.present); }},
        {{"--card-port=240"}, [](const HostOptions& o) { EXPECT_EQ(o.card.basePort, 0x240); }},
        {{"--card-port=0x280"}, [](const HostOptions& o) { EXPECT_EQ(o.card.basePort, 0x280); }},
        {{"--card-port=210h"}, [](const HostOptions& o) { EXPECT_EQ(o.card.basePort, 0x210); }},
        {{"--card-irq=2"}, [](const HostOptions& o) { EXPECT_EQ(o.card.irq, 2); }},
        {{"--card-irq=10"}, [](const HostOptions& o) { EXPECT_EQ(o.card.irq, 10); }},
        {{"--card-dma=0"}, [](const HostOptions& o) { EXPECT_EQ(o.card.dmaChannel, 0); }},
        {{"--card-dma=3"}, [](const HostOptions& o) { EXPECT_EQ(o.card.dmaChannel, 3); }},
        {{"--card-dsp=2.01"}, [](const HostOptions& o) { EXPECT_EQ(o.card.dspVersion, 0x0201); }},
        {{"--card-dsp=3.02"}, [](const HostOptions& o) { EXPECT_EQ(o.card.dspVersion, 0x0302); }},
        {{"--card-dsp=4.13"}, [](const HostOptions& o) { EXPECT_EQ(o.card.dspVersion, 0x040D); }},
        {{"--card-clock=25"}, [](const HostOptions& o) { EXPECT_DOUBLE_EQ(o.card.clockScale, 1.25); }},
        {{"--card-clock=-3.5"}, [](const HostOptions& o) { EXPECT_DOUBLE_EQ(o.card.clockScale, 0.965); }},
        {{"--card-clock=0"}, [](const HostOptions& o) { EXPECT_DOUBLE_EQ(o.card.clockScale, 1.0); }},
        {{"--card-clock=-50"}, [](const HostOptions& o) { EXPECT_DOUBLE_EQ(o.card.clockScale, 0.5); }},
        {{"--card-clock=100"}, [](const HostOptions& o) { EXPECT_DOUBLE_EQ(o.card.clockScale, 2.0); }},
        // A value may follow its option as the next word, whatever it looks like.
        {{"--input", "demo"}, [](const HostOptions& o) { EXPECT_EQ(o.input.kind, InputSpec::Kind::Demo); }},
        {{"--log", "-", "--seconds", "3"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.logPath, "-");
             EXPECT_EQ(o.seconds, 3.0);
         }},
        {{"--log-format=jsonl", "--notes=-"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.logFormat, LogFormat::Jsonl);
             EXPECT_EQ(o.notesPath, "-");
         }},
        {{"--log-format", "csv"}, [](const HostOptions& o) { EXPECT_EQ(o.logFormat, LogFormat::Csv); }},
        {{"--settings=my.ini", "--set", "STANDARDPITCH=442", "--set=CALIBRATE=OFF"},
         [](const HostOptions& o) {
             EXPECT_EQ(o.settingsPath, "my.ini");
             EXPECT_EQ(o.settingLines, (std::vector<std::string>{"STANDARDPITCH=442", "CALIBRATE=OFF"}));
         }},
        {{"--audio-driver=alsa"}, [](const HostOptions& o) { EXPECT_EQ(o.audioDriver, "alsa"); }},
    };
    for (const ValidCase& c : cases) {
        const auto outcome = parse(c.args);
        ASSERT_TRUE(outcome.options) << c.args.front() << ": " << outcome.text;
        SCOPED_TRACE(c.args.front());
        c.check(*outcome.options);
    }
}

TEST(Options, TheFirstWordWithoutDashesIsTheProgramsArgument) {
    const auto outcome = parse({"--headless", "song.ptc", "--input=demo", "--", "-x", "--more"});
    ASSERT_TRUE(outcome.options) << outcome.text;
    EXPECT_EQ(outcome.options->firstArgument(), "song.ptc");
    EXPECT_EQ(outcome.options->programArguments, (std::vector<std::string>{"song.ptc", "-x", "--more"}));
    EXPECT_EQ(outcome.options->input.kind, InputSpec::Kind::Demo);
    // A lone dash is a word, not an option.
    const auto dash = parse({"-"});
    ASSERT_TRUE(dash.options);
    EXPECT_EQ(dash.options->firstArgument(), "-");
}

// A first word that is no data file but audio the file input decodes is the input.
TEST(Options, AnAudioFileAsTheFirstWordIsTheInput) {
    const AudioProbe probe = [](const std::string& path) { return path.ends_with(".wav"); };
    const auto song = parseOptions({"--headless", "song.wav", "--log=-"}, probe);
    ASSERT_TRUE(song.options) << song.text;
    EXPECT_EQ(song.options->input.kind, InputSpec::Kind::File);
    EXPECT_EQ(song.options->input.path, "song.wav");
    EXPECT_TRUE(song.options->programArguments.empty());
    EXPECT_EQ(song.options->clock, machine::ClockKind::Virtual);  // a file runs as fast as it can
    // A data file stays the program's, even when it is audio too; other words stay as well.
    for (const std::string word : {"take.ptc.wav", "notes.txt"}) {
        const auto kept = parseOptions({word}, probe);
        ASSERT_TRUE(kept.options);
        EXPECT_EQ(kept.options->firstArgument(), word);
        EXPECT_EQ(kept.options->input.kind, InputSpec::Kind::Capture);
    }
    const auto both = parseOptions({"--input=demo", "song.wav"}, probe);
    EXPECT_EQ(both.exitCode, 2);
    EXPECT_EQ(both.text, "both --input and \"song.wav\" name the input; give one");
}

struct BadCase {
    std::vector<std::string> args;
    const char* line;
};

TEST(Options, UnknownOptionsAndBadValuesEndWithCodeTwo) {
    const std::vector<BadCase> cases{
        {{"--frobnicate"}, "unknown option \"--frobnicate\" (koravel --help lists them)"},
        {{"-x"}, "unknown option \"-x\" (koravel --help lists them)"},
        {{"-help"}, "unknown option \"-help\" (koravel --help lists them)"},
        {{"-v"}, "unknown option \"-v\" (koravel --help lists them)"},
        {{"--input"}, "option --input needs a value: --input=SPEC"},
        {{"--log-format=xml"}, "--log-format=xml: expected tsv, csv or jsonl"},
        {{"--set=PITCH"}, "--set=PITCH: expected KEY=VALUE"},
        {{"--Input=demo"}, "unknown option \"--Input\" (koravel --help lists them)"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--scale=2", "--scale=3"}, "option --scale is given twice"},
        {{"--input=tone:x"}, "--input=tone:x: tone frequency \"x\" is not a number of Hz above 0"},
        {{"--input="}, "option --input needs a value: --input=SPEC"},
        {{"--scale=0"}, "--scale=0: expected a whole number from 1 to 16"},
        {{"--scale=abc"}, "--scale=abc: expected a whole number from 1 to 16"},
        {{"--scale=2.5"}, "--scale=2.5: expected a whole number from 1 to 16"},
        {{"--scale=17"}, "--scale=17: expected a whole number from 1 to 16"},
        {{"--seconds=0"}, "--seconds=0: expected seconds above 0, at most 100000000"},
        {{"--seconds=-1"}, "--seconds=-1: expected seconds above 0, at most 100000000"},
        {{"--seconds=nan"}, "--seconds=nan: expected seconds above 0, at most 100000000"},
        {{"--seconds=1s"}, "--seconds=1s: expected seconds above 0, at most 100000000"},
        {{"--seconds=1e10"}, "--seconds=1e10: expected seconds above 0, at most 100000000"},
        {{"--seconds=1e10"}, "--seconds=1e10: expected seconds above 0, at most 100000000"},
        {{"--card=gus"}, "--card=gus: expected sb or none"},
        {{"--card-port=xyz"}, "--card-port=xyz: expected a hexadecimal port from 100 to FFF0"},
        {{"--card-port=20"}, "--card-port=20: expected a hexadecimal port from 100 to FFF0"},
        {{"--card-port=10000"}, "--card-port=10000: expected a hexadecimal port from 100 to FFF0"},
        {{"--card-irq=1"}, "--card-irq=1: expected an IRQ line from 2 to 15"},
        {{"--card-irq=16"}, "--card-irq=16: expected an IRQ line from 2 to 15"},
        {{"--card-dma=4"}, "--card-dma=4: expected a DMA channel from 0 to 3"},
        {{"--card-dma=-1"}, "--card-dma=-1: expected a DMA channel from 0 to 3"},
        {{"--card-dsp=4"}, "--card-dsp=4: expected MAJOR.MINOR, each 0 to 255, as in 4.13"},
        {{"--card-dsp=4.256"}, "--card-dsp=4.256: expected MAJOR.MINOR, each 0 to 255, as in 4.13"},
        {{"--card-dsp=a.b"}, "--card-dsp=a.b: expected MAJOR.MINOR, each 0 to 255, as in 4.13"},
        {{"--card-clock=-50.1"}, "--card-clock=-50.1: expected a percentage from -50 to 100"},
        {{"--card-clock=100.5"}, "--card-clock=100.5: expected a percentage from -50 to 100"},
        {{"--card-clock=5%"}, "--card-clock=5%: expected a percentage from -50 to 100"},
        {{"--card-clock=nan"}, "--card-clock=nan: expected a percentage from -50 to 100"},
        {{"--clock=fast"}, "--clock=fast: expected live or virtual"},
        {{"--script="}, "option --script needs a value: --script=FILE"},
        {{"--snapshot="}, "option --snapshot needs a value: --snapshot=FILE.png"},
    };
    for (const BadCase& c : cases) {
        const auto outcome = parse(c.args);
        SCOPED_TRACE(c.args.front());
        EXPECT_FALSE(outcome.options);
        EXPECT_EQ(outcome.exitCode, 2);
        EXPECT_EQ(outcome.text, c.line);
    }
}

TEST(Options, VersionAndHelpAnswerAndEndWithCodeZero) {
    for (const char* word : {"--version", "-V"}) {
        const auto version = parse({word});
        EXPECT_FALSE(version.options);
        EXPECT_EQ(version.exitCode, 0);
        EXPECT_EQ(version.text, "koravel 1.03\n");
    }
    EXPECT_EQ(parse({"-h"}).text, optionsHelp());

    const auto help = parse({"--scale=99", "--help"});
    EXPECT_FALSE(help.options);
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_EQ(help.text, optionsHelp());
}

TEST(Options, HelpListsEveryOptionOnOneLine) {
    const std::vector<std::string> every{"--input=SPEC",
                                         "--headless",
                                         "--script=FILE",
                                         "--snapshot=FILE.png",
                                         "--seconds=N",
                                         "--scale=N",
                                         "--no-mouse",
                                         "--list-devices",
                                         "--log=FILE|-",
                                         "--log-format=tsv|csv|jsonl",
                                         "--notes=FILE|-",
                                         "--record=FILE.wav",
                                         "--settings=FILE",
                                         "--set=KEY=VALUE",
                                         "--audio-driver=NAME",
                                         "--card=none|sb",
                                         "--card-port=HEX",
                                         "--card-irq=N",
                                         "--card-dma=N",
                                         "--card-dsp=MAJOR.MINOR",
                                         "--card-clock=PERCENT",
                                         "--clock=live|virtual",
                                         "--jobs=N",
                                         "--recursive",
                                         "--help",
                                         "--version"};
    std::istringstream lines(optionsHelp());
    std::vector<std::string> optionLines;
    for (std::string line; std::getline(lines, line);)
        if (line.starts_with("  --")) optionLines.push_back(line);
    ASSERT_EQ(optionLines.size(), every.size());
    for (std::size_t i = 0; i < every.size(); ++i) {
        EXPECT_TRUE(optionLines[i].starts_with("  " + every[i] + " ")) << optionLines[i];
        EXPECT_GT(optionLines[i].size(), every[i].size() + 10) << "no description: " << optionLines[i];
    }
}

// The README lists every option too.
TEST(Options, TheReadmeNamesEveryOption) {
    std::ifstream file(std::string(KORAVEL_TEST_DATA_DIR) + "/../../README.md");
    ASSERT_TRUE(file);
    std::ostringstream readme;
    readme << file.rdbuf();
    std::istringstream lines(optionsHelp());
    for (std::string line; std::getline(lines, line);) {
        if (!line.starts_with("  --")) continue;
        const std::string name = line.substr(2, line.find_first_of("= ", 2) - 2);
        EXPECT_NE(readme.str().find("`" + name), std::string::npos) << name;
    }
}

}  // namespace
}  // namespace host
