#include "host/TunerRun.h"

#include <cstdio>
#include <memory>

#include "app/Program.h"
#include "host/FrameLog.h"
#include "host/InputClock.h"
#include "host/WavRecorder.h"
#include "machine/Machine.h"

namespace host {

namespace {
void printError(const std::string& line) { std::fprintf(stderr, "koravel: %s\n", line.c_str()); }
}  // namespace

void runTuner(machine::Machine& machine, InputClock& input, const HostOptions& options) {
    // The program object, the log and the recorder live until the exit steps have run: the
    // sound card's exit step and its interrupt handler still use the program's state, and a
    // start-up failure ends the program by unwinding this function.
    std::shared_ptr<FrameLog> log;
    std::shared_ptr<WavRecorder> recorder;
    if (!options.logPath.empty()) {
        log = std::make_shared<FrameLog>(options.logPath);
        if (!log->ok()) {
            printError(log->error());
            log.reset();
        }
    }
    if (!options.recordPath.empty()) recorder = std::make_shared<WavRecorder>(options.recordPath);

    auto program = std::make_shared<app::Program>(machine, options.firstArgument());
    machine.dos().keepUntilExit(program);
    program->hooks.listening = [&input] { input.listening(); };
    if (log) {
        machine.dos().keepUntilExit(log);
        program->hooks.frameShown = [log, &input](const app::FrameReport& report) {
            log->write(report, input.lastBlockTime());
        };
    }
    if (recorder) {
        machine.dos().keepUntilExit(recorder);
        program->hooks.blockCaptured = [recorder](std::span<const std::int16_t> block, double rate) {
            const bool wasWell = recorder->error().empty();
            recorder->write(block, rate);
            if (wasWell && !recorder->error().empty()) printError(recorder->error());
        };
    }
    program->run();
}

}  // namespace host
