#include "host/TunerRun.h"

#include "app/Program.h"
#include "host/FrameLog.h"
#include "host/InputClock.h"
#include "host/Messages.h"
#include "host/WavRecorder.h"

namespace host {

TunerRun::TunerRun(machine::Machine& machine, InputClock& input, const HostOptions& options) {
    if (!options.logPath.empty()) {
        log_ = std::make_unique<FrameLog>(options.logPath);
        if (!log_->ok()) {
            printError(log_->error());
            log_.reset();
        }
    }
    if (!options.recordPath.empty()) recorder_ = std::make_unique<WavRecorder>(options.recordPath);

    program_ = std::make_unique<app::Program>(machine, options.firstArgument());
    program_->hooks.listening = [&input] { input.listening(); };
    if (log_) {
        program_->hooks.frameShown = [log = log_.get(), &input](const app::FrameReport& report) {
            log->write(report, input.lastBlockTime());
        };
    }
    if (recorder_) {
        program_->hooks.blockCaptured = [recorder = recorder_.get()](std::span<const std::int16_t> block,
                                                                     double rate) {
            const bool wasWell = recorder->error().empty();
            recorder->write(block, rate);
            if (wasWell && !recorder->error().empty()) printError(recorder->error());
        };
    }
}

TunerRun::~TunerRun() = default;

void TunerRun::run() { program_->run(); }

}  // namespace host
