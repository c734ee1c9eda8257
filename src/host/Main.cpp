#include "host/Main.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>
#include <string>

#include "host/base/DataFileCheck.h"
#include "host/base/Messages.h"
#include "host/base/Options.h"
#include "host/base/StandardDescriptors.h"
#include "host/batch/Batch.h"
#include "host/headless/HeadlessHost.h"
#include "host/run/Host.h"
#include "host/run/LiveParts.h"
#include "host/run/TunerRun.h"

namespace host {
namespace {

int listCaptureDevices(const LiveParts& live) {
    const CaptureDeviceList list = live.captureDevices();
    if (!list.error.empty()) {
        printError("no audio driver could start: " + list.error);
        return 1;
    }
    std::printf("Audio driver: %s\n", list.driver.c_str());
    bool defaultListed = false;
    for (const std::string& name : list.names) defaultListed = defaultListed || name == list.defaultName;
    if (!list.defaultName.empty() && !defaultListed) std::printf("* %s (default)\n", list.defaultName.c_str());
    for (const std::string& name : list.names) {
        if (name == list.defaultName)
            std::printf("* %s (default)\n", name.c_str());
        else
            std::printf("  %s\n", name.c_str());
    }
    if (list.names.empty() && list.defaultName.empty()) std::puts("No audio capture devices found.");
    return 0;
}

// The drivers this SDL was built with, for a wrong --audio-driver.
std::string audioDrivers(const LiveParts& live) {
    std::string names;
    for (const std::string& name : live.audioDrivers()) names += (names.empty() ? "" : ", ") + name;
    return names;
}

// Builds the host the options ask for (live or headless) and runs the program on it.
int runHost(const HostOptions& options, const ProgramMaker& makeProgram) {
    if (options.headless) return HeadlessHost(options).run(makeProgram);
    const FoundLiveParts live = findLiveParts();
    if (!live.parts) {
        printError(live.error);
        return 1;
    }
    return live.parts->runLive(options, makeProgram);
}

// A first word that names no data file names the audio to tune, whatever it is: one that cannot
// be opened or decoded is then said to be so, as --input=FILE would say, rather than dropped for
// the default device. A lone dash, and a word with a data file's extension in capitals (which
// the program takes for no data file, and starts live), stay the program's.
bool namesTheInput(const std::string& word) {
    std::string lower = word;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    return word != "-" && views::dataFileKindOf(lower) == nullptr;
}

}  // namespace

int runMain(int argc, char** argv) {
    openClosedStandardDescriptors();
    const OptionsOutcome parsed = parseOptions(argc, argv, namesTheInput);
    if (!parsed.options) {
        if (parsed.exitCode == 0)
            std::fputs(parsed.text.c_str(), stdout);
        else
            printError(parsed.text);
        return parsed.exitCode;
    }
    const HostOptions& options = *parsed.options;
    // Only what needs SDL loads it.
    if (!options.audioDriver.empty() || options.listDevices) {
        const FoundLiveParts live = findLiveParts();
        if (!live.parts) {
            printError(live.error);
            return 1;
        }
        if (!options.audioDriver.empty() && !live.parts->useAudioDriver(options.audioDriver)) {
            printError("--audio-driver=" + options.audioDriver + ": no such audio driver; this build offers " +
                       audioDrivers(*live.parts));
            return 2;
        }
        if (options.listDevices) return listCaptureDevices(*live.parts);
    }

    try {
        if (!options.batchInputs.empty()) return runBatch(options);
        return runHost(options, [&options](machine::Machine& machine, HostRun& host) {
            return std::make_unique<TunerRun>(machine, host, options);
        });
    } catch (const std::exception& e) {
        printError(e.what());
        return 1;
    }
}

}  // namespace host
