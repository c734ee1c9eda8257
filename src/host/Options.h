#pragma once
#include <optional>
#include <string>
#include <vector>

#include "host/sources/InputSpec.h"
#include "machine/MachineConfig.h"
#include "machine/SoundCardConfig.h"

namespace host {


// Everything the command line says about the host and the machine.
struct HostOptions {
    InputSpec input;  // --input=, the default capture device unless given
    bool headless = false;
    std::string scriptPath;    // --script=, empty for none
    std::string snapshotPath;  // --snapshot=, empty for none
    std::optional<double> seconds;
    int scale = 2;
    bool mouse = true;  // false with --no-mouse
    bool listDevices = false;
    std::string logPath;     // empty for no log, "-" for standard output
    std::string recordPath;  // empty for no recording
    machine::SoundCardConfig card;
    machine::ClockKind clock = machine::ClockKind::Live;  // virtual by default when headless
    // The arguments that do not start with "--", in order; the first is the program's own.
    std::vector<std::string> programArguments;

    // The program's first argument (a data file to show), or an empty text.
    std::string firstArgument() const {
        return programArguments.empty() ? std::string() : programArguments.front();
    }
};

// The result of reading the command line: options to run with, or an exit code and a text.
struct OptionsOutcome {
    std::optional<HostOptions> options;
    // Without options: 0 after --help or --version (text goes to standard output), 2 after an
    // unknown option or a bad value (text is one line for standard error, without "koravel: ").
    int exitCode = 0;
    std::string text;
};

// args are the arguments after the program's name.
OptionsOutcome parseOptions(const std::vector<std::string>& args);
OptionsOutcome parseOptions(int argc, const char* const* argv);

// The --help text: a usage line, then one line for each option.
std::string optionsHelp();

}  // namespace host
