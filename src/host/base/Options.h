#pragma once
#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "host/base/InputSpec.h"
#include "machine/MachineConfig.h"
#include "machine/SoundCardConfig.h"

namespace host {

// How --log writes its frames: tab-separated (the default), comma-separated, or one JSON object
// a line.
enum class LogFormat { Tsv, Csv, Jsonl };

// Everything the command line says about the host and the machine.
struct HostOptions {
    InputSpec input;  // --input=, the default capture device unless given
    bool headless = false;
    std::string scriptPath;    // --script=, empty for none
    std::string snapshotPath;  // --snapshot=, empty for none
    std::optional<double> seconds;
    int scale = 2;
    bool scaleGiven = false;  // --scale was given; else the window takes the largest that fits
    bool mouse = true;        // false with --no-mouse
    bool listDevices = false;
    std::string logPath;     // empty for no log, "-" for standard output
    std::string recordPath;  // empty for no recording
    machine::SoundCardConfig card;
    machine::ClockKind clock = machine::ClockKind::Live;  // virtual by default when headless
    std::string notesPath;                                // --notes=, empty for none, "-" for standard output
    LogFormat logFormat = LogFormat::Tsv;
    std::string settingsPath;               // --settings=, empty: looked up
    std::vector<std::string> settingLines;  // --set KEY=VALUE, in order, read after the file
    std::string audioDriver;                // --audio-driver=, empty: SDL's choice
    // The arguments that do not start with "--", in order; the first is the program's own.
    std::vector<std::string> programArguments;
    // Several FILEs, a folder or "-": every input named, in order (host/batch/ tunes them), and
    // the program then has no argument of its own. Empty otherwise.
    std::vector<std::string> batchInputs;
    int jobs = 0;            // -j, --jobs: files tuned at once; 0 for the number of cores
    bool recursive = false;  // --recursive: a folder's subfolders too
    // A run inside a caller (a batch's file, a call of the Python module): the caller watches the
    // signals (a batch's run still ends at one) and has said what the settings are, so the run
    // does neither.
    bool embedded = false;
    // The settings' text (the file's lines, then the --set lines) as a caller found it once for
    // all of its runs; unset: looked up by each run.
    std::optional<std::string> settingsText;
    // The program's own executable and whether it runs installed, as a caller found them once for
    // all of its runs (resolving the path reads a link for every folder on its way); unset:
    // looked up by each run.
    std::optional<std::string> executable;
    std::optional<bool> installed;
    // Where the program's console lines go instead (a batch drops them); null: standard output,
    // or standard error when the log or the notes go to standard output.
    std::ostream* console = nullptr;

    // The program's first argument (a data file to show), or an empty text.
    std::string firstArgument() const { return programArguments.empty() ? std::string() : programArguments.front(); }
};

// The result of reading the command line: options to run with, or an exit code and a text.
struct OptionsOutcome {
    std::optional<HostOptions> options;
    // Without options: 0 after --help or --version (text goes to standard output), 2 after an
    // unknown option or a bad value (text is one line for standard error, without "koravel: ").
    int exitCode = 0;
    std::string text;
};

// Whether a file is audio the file input can decode.
using AudioProbe = std::function<bool(const std::string& path)>;

// args are the arguments after the program's name. Options are --name=value or --name value
// (-h and -V for --help and --version); "--" ends them. A first argument that is no data file
// (.osc, .spc, .ptc) but audio the probe can decode is the input, as --input=FILE would be.
OptionsOutcome parseOptions(const std::vector<std::string>& args, const AudioProbe& isAudio = {});
OptionsOutcome parseOptions(int argc, const char* const* argv, const AudioProbe& isAudio = {});

// The --help text: a usage line, then one line for each option.
std::string optionsHelp();

}  // namespace host
