/*
 * Builds the tuner program with its outputs and ties both to the host. The constructor starts the
 * outputs first, then makes the program and sets hooks that pass blocks and frames on to them.
 * Output failures come back through failed(), which asks the host to end the run, and finish()
 * gives the verdict.
 */
#include "host/run/TunerRun.h"

#include <array>
#include <csignal>

#include "app/Program.h"
#include "host/base/DataFileCheck.h"
#include "host/base/ExecutablePath.h"
#include "host/base/Messages.h"
#include "host/outputs/FrameLog.h"
#include "host/outputs/NoteLog.h"
#include "host/outputs/WavRecorder.h"
#include "host/run/InputClock.h"
#include "host/run/InstalledProgram.h"
#include "machine/Machine.h"

namespace host {

namespace {

// An output that the run has when its option names a file.
template <typename Made, typename... Extra>
OutputList::Maker whenNamed(const std::string& path, Extra... extra) {
    // path is held by reference, so the options must outlive the maker; the extra arguments are
    // copied.
    return [&path, extra...]() -> std::unique_ptr<Output> {
        if (path.empty()) return nullptr;
        return std::make_unique<Made>(path, extra...);
    };
}

}  // namespace

TunerRun::TunerRun(machine::Machine& machine, HostRun& host, const HostOptions& options, OutputList::Maker log)
    : host_(host), outputs_([this](const Output& output) { failed(output); }) {
    // Every output the run can have, in the order they start.
    const std::array makers = {
        log ? std::move(log) : whenNamed<FrameLog>(options.logPath, options.logFormat),
        whenNamed<NoteLog>(options.notesPath, options.logFormat),
        whenNamed<WavRecorder>(options.recordPath),
    };
    startFailure_ = outputs_.start(makers);
    // program_ stays null here, so run() may be called only when startFailure() is empty.
    if (!startFailure_.empty()) return;

    if (const std::string why = whyDataFileCannotBeShown(options.firstArgument()); !why.empty())
        printNotice("cannot show " + options.firstArgument() + ": " + why);
    program_ = std::make_unique<app::Program>(machine, options.firstArgument());
    // An explicit option wins over the check of the executable's path.
    program_->installed = options.installed ? *options.installed : isInstalledProgram(executablePath());
    program_->runsAtStart = !options.headless && options.input.kind == InputSpec::Kind::File;
    InputClock& input = host.input();
    program_->hooks.listening = [&input] { input.listening(); };
    program_->hooks.inputUnavailable = [&input] { return input.unavailable(); };
    if (!outputs_.empty()) {
        program_->hooks.blockCaptured = [this](std::span<const std::int16_t> block, double rate) {
            outputs_.block(block, rate);
        };
        program_->hooks.frameShown = [this, &input](const app::FrameReport& report) {
            // Dates the frame back from the newest block: a last block at 12.0 with heardBefore
            // 0.5 gives 11.5.
            outputs_.frame(report, input.lastBlockTime() - report.heardBefore);
        };
    }
}

// Defined here because deleting program_ needs the complete app::Program. It goes before outputs_,
// which its hooks use.
TunerRun::~TunerRun() = default;

void TunerRun::run() { program_->run(); }

void TunerRun::failed(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    printError(why);
    host_.failRun();
}

void TunerRun::failed(const Output& output) {
    if (!output.readerGone()) {
        failed(output.error());
        return;
    }
    // failed_ stays false on this path, so a reader that left does not by itself make finish()
    // return false.
    if (readerGone_) return;
    readerGone_ = true;
    host_.endAsSignalled(SIGPIPE);
}

bool TunerRun::finish() {
    outputs_.finish();
    // Read after the outputs finish, so a failure reported during that step still counts.
    return !failed_;
}

}  // namespace host
