#include "host/base/Options.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>
#include <system_error>

#include "app/Version.h"
#include "host/base/DataFileCheck.h"
#include "host/base/Numbers.h"
#include "host/script/Script.h"

namespace host {
namespace {

constexpr int kUsageError = 2;
constexpr int kLargestScale = 16;
constexpr int kMostJobs = 1024;
// A crystal off by more than this is a broken card, not one to calibrate against.
constexpr double kSlowestCardClock = -50.0;
constexpr double kFastestCardClock = 100.0;

template <typename Int>
std::optional<Int> parseInteger(std::string_view text, int base = 10) {
    Int value{};
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

// A base port as the card's jumpers are labelled: "220", "0x220" or "220h".
std::optional<unsigned> parsePort(std::string_view text) {
    if (text.starts_with("0x") || text.starts_with("0X"))
        text.remove_prefix(2);
    else if (text.ends_with('h') || text.ends_with('H'))
        text.remove_suffix(1);
    const auto port = parseInteger<unsigned>(text, 16);
    if (!port || *port < 0x100 || *port > 0xFFF0) return std::nullopt;
    return port;
}

// "4.13" is major 4, minor 13, reported as 040Dh.
std::optional<std::uint16_t> parseDspVersion(std::string_view text) {
    const auto dot = text.find('.');
    if (dot == std::string_view::npos) return std::nullopt;
    const auto major = parseInteger<unsigned>(text.substr(0, dot));
    const auto minor = parseInteger<unsigned>(text.substr(dot + 1));
    if (!major || !minor || *major > 255 || *minor > 255) return std::nullopt;
    return static_cast<std::uint16_t>(*major << 8 | *minor);
}

[[noreturn]] void badValue(const std::string& name, const std::string& value, const std::string& reason) {
    throw CLI::ValidationError(name + "=" + value, reason);
}

// Registers every option on a CLI11 table that writes straight into one HostOptions.
class OptionTable {
public:
    explicit OptionTable(HostOptions& options) : app_("KORAVEL, an instrument tuner", "koravel") {
        app_.set_help_flag();
        app_.allow_extras(false);
        value("--input", "SPEC",
              "what the sound card hears: default, device:NAME, tone:FREQ[:AMPLITUDE], demo, "
              "silence or an audio file (default: default)",
              [&options](const std::string& v) {
                  std::string reason;
                  auto spec = parseInputSpec(v, &reason);
                  if (!spec) badValue("--input", v, reason);
                  options.input = *spec;
              });
        flag("--headless", "run without a window, on the virtual clock", options.headless);
        value("--script", "FILE", "timed inputs in machine seconds, one a line: at 1.5 click 305 335",
              path(options.scriptPath));
        value("--snapshot", "FILE.png", "write the screen to a PNG file when the program ends",
              path(options.snapshotPath));
        value("--seconds", "N", "end after N seconds (of machine time headless, of real time live)",
              [&options](const std::string& v) {
                  const auto seconds = parseReal(v);
                  if (!seconds || *seconds <= 0.0 || *seconds > kLatestSeconds)
                      badValue("--seconds", v, "expected seconds above 0, at most 100000000");
                  options.seconds = *seconds;
              });
        value("--scale", "N",
              "window scale, a whole number from 1 to 16 (default: the largest whose window fits the "
              "display, 1 at least)",
              [&options](const std::string& v) {
                  const auto scale = parseInteger<int>(v);
                  if (!scale || *scale < 1 || *scale > kLargestScale)
                      badValue("--scale", v, "expected a whole number from 1 to 16");
                  options.scale = *scale;
                  options.scaleGiven = true;
              });
        flag("--no-mouse", "run without a mouse driver", noMouse_);
        flag("--list-devices", "list the audio capture devices and exit", options.listDevices);
        value("--log", "FILE|-", "log the tuning result of every frame to FILE, or - for standard output",
              path(options.logPath));
        value("--log-format", "tsv|csv|jsonl",
              "the log's form: tab- or comma-separated, or a JSON object a line (default: tsv)",
              [&options](const std::string& v) {
                  if (v == "tsv")
                      options.logFormat = LogFormat::Tsv;
                  else if (v == "csv")
                      options.logFormat = LogFormat::Csv;
                  else if (v == "jsonl")
                      options.logFormat = LogFormat::Jsonl;
                  else
                      badValue("--log-format", v, "expected tsv, csv or jsonl");
              });
        value("--notes", "FILE|-",
              "write the notes heard, one line each (onset, end, note, MIDI, Hz, cents, frames), to FILE or -",
              path(options.notesPath));
        value("--record", "FILE.wav", "record what the sound card hears to a WAV file", path(options.recordPath));
        value("--settings", "FILE", "read the settings from FILE instead of looking for KORAVEL.INI",
              path(options.settingsPath));
        value("--set", "KEY=VALUE", "a setting, read after the settings file (may be repeated)",
              [](const std::string&) {});  // taken before CLI11 parses
        value("--audio-driver", "NAME", "SDL's audio driver for capture: pulseaudio, pipewire, alsa, ...",
              path(options.audioDriver));
        value("--card", "none|sb", "fit a Sound Blaster compatible card, or none (default: sb)",
              [&options](const std::string& v) {
                  if (v != "sb" && v != "none") badValue("--card", v, "expected sb or none");
                  options.card.present = v == "sb";
              });
        value("--card-port", "HEX", "the card's base port, 100 to FFF0 (default: 220)",
              [&options](const std::string& v) {
                  const auto port = parsePort(v);
                  if (!port) badValue("--card-port", v, "expected a hexadecimal port from 100 to FFF0");
                  options.card.basePort = static_cast<std::uint16_t>(*port);
              });
        value("--card-irq", "N", "the card's interrupt line, 2 to 15 (default: 5)", [&options](const std::string& v) {
            const auto irq = parseInteger<unsigned>(v);
            if (!irq || *irq < 2 || *irq > 15) badValue("--card-irq", v, "expected an IRQ line from 2 to 15");
            options.card.irq = static_cast<std::uint8_t>(*irq);
        });
        value("--card-dma", "N", "the card's 8-bit DMA channel, 0 to 3 (default: 1)", [&options](const std::string& v) {
            const auto dma = parseInteger<unsigned>(v);
            if (!dma || *dma > 3) badValue("--card-dma", v, "expected a DMA channel from 0 to 3");
            options.card.dmaChannel = static_cast<std::uint8_t>(*dma);
        });
        value("--card-dsp", "MAJOR.MINOR", "the DSP version the card reports (default: 4.13)",
              [&options](const std::string& v) {
                  const auto version = parseDspVersion(v);
                  if (!version) badValue("--card-dsp", v, "expected MAJOR.MINOR, each 0 to 255, as in 4.13");
                  options.card.dspVersion = *version;
              });
        value("--card-clock", "PERCENT",
              "how far the card's crystal is off, -50 to 100 (e.g. 2.5 is 2.5 % fast; default: 0)",
              [&options](const std::string& v) {
                  const auto percent = parseReal(v);
                  if (!percent || *percent < kSlowestCardClock || *percent > kFastestCardClock)
                      badValue("--card-clock", v, "expected a percentage from -50 to 100");
                  options.card.clockScale = 1.0 + *percent / 100.0;
              });
        value("--clock", "live|virtual",
              "machine time follows the wall clock or runs as fast as it can "
              "(default: virtual with --headless and no device, else live)",
              [this](const std::string& v) {
                  if (v != "live" && v != "virtual") badValue("--clock", v, "expected live or virtual");
                  clock_ = v == "live" ? machine::ClockKind::Live : machine::ClockKind::Virtual;
              });
        value("--jobs", "N", "tune N of several inputs at once (also -j N; default: the number of cores)",
              [&options](const std::string& v) {
                  const auto jobs = parseInteger<int>(v);
                  if (!jobs || *jobs < 1 || *jobs > kMostJobs)
                      badValue("--jobs", v, "expected a whole number from 1 to 1024");
                  options.jobs = *jobs;
              });
        flag("--recursive", "a folder given as an input stands for the audio files of its subfolders too",
             options.recursive);
        flag("--help", "print this list and exit (also -h)", help_);
        flag("--version", "print the version and exit (also -V)", version_);
    }

    const CLI::App& app() const { return app_; }
    CLI::App& app() { return app_; }
    bool help() const { return help_; }
    bool version() const { return version_; }
    bool noMouse() const { return noMouse_; }
    std::optional<machine::ClockKind> clock() const { return clock_; }

private:
    void value(const std::string& name, const std::string& valueName, const std::string& description,
               std::function<void(const std::string&)> store) {
        app_.add_option_function<std::string>(name, std::move(store), description)->type_name(valueName);
    }
    void flag(const std::string& name, const std::string& description, bool& target) {
        app_.add_flag(name, target, description);
    }
    // An empty value never gets here: the command line is checked for "--name=" first.
    static std::function<void(const std::string&)> path(std::string& target) {
        return [&target](const std::string& v) { target = v; };
    }

    CLI::App app_;
    bool help_ = false;
    bool version_ = false;
    bool noMouse_ = false;
    std::optional<machine::ClockKind> clock_;
};

OptionsOutcome usageError(std::string line) { return {std::nullopt, kUsageError, std::move(line)}; }

std::string helpText(const CLI::App& app) {
    std::string text =
        "Usage: koravel [OPTION...] [FILE]\n"
        "Runs the KORAVEL tuner. FILE, a " +
        views::dataFileExtensionList() +
        " data file, is shown at start-up; an audio\n"
        "file is tuned, as with --input=FILE. With --headless, several FILEs, a folder (its audio files, by\n"
        "name) or - (a file on standard input) are tuned one after another, their logs and notes one\n"
        "table with a leading file column. Options take their value as --name=VALUE or --name VALUE.\n"
        "Options:\n";
    std::vector<std::pair<std::string, std::string>> lines;
    std::size_t width = 0;
    for (const CLI::Option* option : app.get_options()) {
        std::string name = option->get_name();
        if (option->get_expected_min() > 0) name += "=" + option->get_type_name();
        width = std::max(width, name.size());
        lines.emplace_back(std::move(name), option->get_description());
    }
    for (const auto& [name, description] : lines)
        text += "  " + name + std::string(width + 2 - name.size(), ' ') + description + "\n";
    return text;
}

}  // namespace

std::string optionsHelp() {
    HostOptions scratch;
    const OptionTable table(scratch);
    return helpText(table.app());
}

namespace {

// The options that may be given more than once.
bool repeatable(const std::string& name) { return name == "--set"; }

// The command line sorted: the host's options for CLI11, and which were given.
struct SortedArguments {
    std::vector<std::string> hostArgs;
    std::set<std::string> seen;
};

// Host options are sorted out from the program's own words before CLI11 sees anything, each as
// one "--name=value" word: CLI11 would take any word after an option for its value. The program's
// words and the --set lines go straight into `options`. Gives a usage error, or nothing.
std::string sortArguments(const std::vector<std::string>& args, const CLI::App& app, HostOptions& options,
                          SortedArguments& sorted) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string arg = args[i];
        if (optionsEnded || arg == "-" || !arg.starts_with("-")) {
            options.programArguments.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        if (arg == "-h") arg = "--help";
        if (arg == "-V") arg = "--version";
        if (arg == "-j")
            arg = "--jobs";
        else if (arg.starts_with("-j"))
            arg = "--jobs=" + arg.substr(2);
        const auto equals = arg.find('=');
        const std::string name = arg.substr(0, equals);
        const CLI::Option* option = arg.starts_with("--") && name.size() > 2 ? app.get_option_no_throw(name) : nullptr;
        if (option == nullptr) return "unknown option \"" + name + "\" (koravel --help lists them)";
        const bool takesValue = option->get_expected_min() > 0;
        if (takesValue && equals == std::string::npos) {
            if (i + 1 == args.size())
                return "option " + name + " needs a value: " + name + "=" + option->get_type_name();
            arg = name + "=" + args[++i];
        }
        if (takesValue && arg.size() == name.size() + 1)
            return "option " + name + " needs a value: " + name + "=" + option->get_type_name();
        if (!takesValue && equals != std::string::npos) return "option " + name + " takes no value";
        if (!sorted.seen.insert(name).second && !repeatable(name)) return "option " + name + " is given twice";
        if (name == "--set") {
            // Each one is a line of settings, in order: CLI11 would keep only one.
            const std::string line = arg.substr(name.size() + 1);
            if (line.find('=') == std::string::npos) return "--set=" + line + ": expected KEY=VALUE";
            // The settings are read line by line: a line end inside the value would be a second
            // setting nobody asked for on its own.
            if (line.find('\n') != std::string::npos)
                return "--set=" + line + ": a setting is one line; this one holds a line end";
            options.settingLines.push_back(line);
            continue;
        }
        sorted.hostArgs.push_back(arg);
    }
    return {};
}

// "koravel song.wav" tunes the recording rather than showing it as a data file. Gives a usage
// error, or nothing.
std::string takeAudioFileAsInput(HostOptions& options, bool inputGiven, const AudioProbe& isAudio) {
    if (options.programArguments.empty() || !isAudio) return {};
    const std::string& first = options.programArguments.front();
    if (views::dataFileKindOf(first) != nullptr || !isAudio(first)) return {};
    if (inputGiven) return "both --input and \"" + first + "\" name the input; give one";
    options.input = InputSpec{};
    options.input.kind = InputSpec::Kind::File;
    options.input.path = first;
    options.programArguments.erase(options.programArguments.begin());
    return {};
}

// Headless, several FILEs, a folder or "-" are a batch: every word is an input, tuned in turn, and the
// program has no argument of its own. A first word that is a data file keeps the words the
// program's, as they always were. Gives a usage error, or nothing.
std::string takeBatchInputs(HostOptions& options, bool inputGiven) {
    const std::vector<std::string>& words = options.programArguments;
    // A window's run shows or tunes one input, as it always has.
    if (!options.headless || words.empty() || views::dataFileKindOf(words.front()) != nullptr) return {};
    const bool batch = words.size() > 1 || std::any_of(words.begin(), words.end(), [](const std::string& word) {
                           std::error_code ignored;
                           return word == "-" || std::filesystem::is_directory(word, ignored);
                       });
    if (!batch) return {};
    if (inputGiven) return "both --input and \"" + words.front() + "\" name the input; give one";
    options.batchInputs = words;
    options.programArguments.clear();
    return {};
}

}  // namespace

OptionsOutcome parseOptions(const std::vector<std::string>& args, const AudioProbe& isAudio) {
    HostOptions options;
    OptionTable table(options);
    SortedArguments sorted;
    if (std::string error = sortArguments(args, table.app(), options, sorted); !error.empty())
        return usageError(std::move(error));
    // --help and --version answer even when other options are wrong.
    if (sorted.seen.contains("--help")) return {std::nullopt, 0, helpText(table.app())};
    if (sorted.seen.contains("--version")) return {std::nullopt, 0, "koravel " + std::string(app::kVersion) + "\n"};

    std::reverse(sorted.hostArgs.begin(), sorted.hostArgs.end());  // CLI11 takes a vector back to front
    try {
        table.app().parse(sorted.hostArgs);
    } catch (const CLI::ParseError& error) {
        return usageError(error.what());
    }
    options.mouse = !table.noMouse();

    if (std::string error = takeBatchInputs(options, sorted.seen.contains("--input")); !error.empty())
        return usageError(std::move(error));
    if (std::string error = takeAudioFileAsInput(options, sorted.seen.contains("--input"), isAudio); !error.empty())
        return usageError(std::move(error));
    // Decided once the first word may have become the input. A headless run that listens to a
    // device goes in real time: the device sets the pace, not the machine.
    const bool virtualByDefault =
        options.headless && (options.input.kind != InputSpec::Kind::Capture || !options.batchInputs.empty());
    options.clock = table.clock().value_or(virtualByDefault ? machine::ClockKind::Virtual : machine::ClockKind::Live);
    options.input.decodeOnCallersThread = options.headless && options.clock == machine::ClockKind::Virtual;
    return {std::move(options), 0, {}};
}

OptionsOutcome parseOptions(int argc, const char* const* argv, const AudioProbe& isAudio) {
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.emplace_back(argv[i]);
    return parseOptions(args, isAudio);
}

}  // namespace host
