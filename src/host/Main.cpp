#include "host/Messages.h"
#include "host/Main.h"

#include <cstdio>
#include <exception>
#include <string>

#include "host/Host.h"
#include "host/Options.h"
#include "host/sources/SdlCapture.h"
#include "host/TunerRun.h"

namespace host {
namespace {

int listCaptureDevices() {
    const auto names = SdlCapture::deviceNames();
    if (names.empty()) std::puts("No audio capture devices found.");
    for (const std::string& name : names) std::puts(name.c_str());
    return 0;
}

}  // namespace

int runMain(int argc, char** argv) {
    const OptionsOutcome parsed = parseOptions(argc, argv);
    if (!parsed.options) {
        if (parsed.exitCode == 0) std::fputs(parsed.text.c_str(), stdout);
        else printError(parsed.text);
        return parsed.exitCode;
    }
    const HostOptions& options = *parsed.options;
    if (options.listDevices) return listCaptureDevices();

    try {
        return runHost(options, [&options](machine::Machine& machine, InputClock& input) {
            return std::make_unique<TunerRun>(machine, input, options);
        });
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
}

}  // namespace host
