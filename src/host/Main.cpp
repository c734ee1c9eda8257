#include "host/Main.h"

#include <sys/stat.h>

#include <cstdio>
#include <exception>
#include <string>

#include "host/base/Messages.h"
#include "host/base/Options.h"
#include "host/batch/Batch.h"
#include "host/headless/HeadlessHost.h"
#include "host/run/Host.h"
#include "host/run/LiveParts.h"
#include "host/run/TunerRun.h"
#include "host/sources/FileSource.h"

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

// Only a regular file is tried: opening a FIFO or a device to see whether it is audio would
// wait on it, or take what it gives.
bool isDecodableAudio(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) return false;
    return static_cast<bool>(FileSource::open(path));
}

}  // namespace

int runMain(int argc, char** argv) {
    const OptionsOutcome parsed = parseOptions(argc, argv, isDecodableAudio);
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
