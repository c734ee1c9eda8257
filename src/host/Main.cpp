#include "host/Main.h"

#include <cstdio>
#include <string>

#include "host/Options.h"
#include "host/Script.h"
#include "host/SourceFactory.h"

namespace host {
namespace {

constexpr int kBadInput = 1;

void printError(const std::string& line) { std::fprintf(stderr, "koravel: %s\n", line.c_str()); }

}  // namespace

int runMain(int argc, char** argv) {
    const OptionsOutcome parsed = parseOptions(argc, argv);
    if (!parsed.options) {
        if (parsed.exitCode == 0) std::fputs(parsed.text.c_str(), stdout);
        else printError(parsed.text);
        return parsed.exitCode;
    }
    const HostOptions& options = *parsed.options;

    // A script with a fault stops the run before it starts.
    if (!options.scriptPath.empty()) {
        const ScriptParse script = loadScript(options.scriptPath);
        if (!script.ok()) {
            printError(script.error);
            return 2;
        }
    }
    // The live capture device is opened by the program start; an input named on the command
    // line is checked here, so a file that cannot be read ends the run at once.
    if (options.input.kind != InputSpec::Kind::Capture) {
        const OpenedSource opened = openSource(options.input);
        if (!opened) {
            printError(opened.error);
            return kBadInput;
        }
    }

    std::puts("KORAVEL 1.03");
    std::puts("The tuner is not built yet: this build holds the virtual machine only.");
    return 0;
}

}  // namespace host
