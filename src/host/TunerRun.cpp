#include "host/TunerRun.h"

#include <cstdio>
#include <memory>

#include "app/Program.h"
#include "host/FrameLog.h"
#include "host/WavRecorder.h"

namespace host {

namespace {
void printError(const std::string& line) { std::fprintf(stderr, "koravel: %s\n", line.c_str()); }
}  // namespace

void runTuner(machine::Machine& machine, const HostOptions& options) {
    // Both outlive the program object: a start-up failure ends the program by unwinding it, and
    // what was logged until then is still written out.
    std::unique_ptr<FrameLog> log;
    std::unique_ptr<WavRecorder> recorder;
    if (!options.logPath.empty()) {
        log = std::make_unique<FrameLog>(options.logPath);
        if (!log->ok()) {
            printError(log->error());
            log.reset();
        }
    }
    if (!options.recordPath.empty()) recorder = std::make_unique<WavRecorder>(options.recordPath);

    app::Program program(machine, options.firstArgument());
    if (log) program.hooks.frameShown = [&log](const app::FrameReport& report) { log->write(report); };
    if (recorder) {
        program.hooks.blockCaptured = [&recorder](std::span<const std::int16_t> block, double rate) {
            const bool wasWell = recorder->error().empty();
            recorder->write(block, rate);
            if (wasWell && !recorder->error().empty()) printError(recorder->error());
        };
    }
    program.run();
}

}  // namespace host
