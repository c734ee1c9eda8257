#include "host/TunerRun.h"

#include <csignal>

#include "app/Program.h"
#include "host/DataFileCheck.h"
#include "host/ExecutablePath.h"
#include "host/InputClock.h"
#include "host/InstalledProgram.h"
#include "host/Messages.h"
#include "host/outputs/FrameLog.h"
#include "host/outputs/NoteLog.h"
#include "host/outputs/OutputCheck.h"
#include "host/outputs/WavRecorder.h"
#include "machine/Machine.h"

namespace host {

TunerRun::TunerRun(machine::Machine& machine, HostRun& host, const HostOptions& options) : host_(host) {
    if (!options.logPath.empty()) {
        log_ = std::make_unique<FrameLog>(options.logPath, options.logFormat);
        if (!log_->output().ok()) startFailure_ = log_->output().error();
    }
    if (!options.notesPath.empty() && startFailure_.empty()) {
        notes_ = std::make_unique<NoteLog>(options.notesPath, options.logFormat);
        if (!notes_->output().ok()) startFailure_ = notes_->output().error();
    }
    if (!options.recordPath.empty() && startFailure_.empty()) {
        // The recording is made with its first block, once the rate is known; whether it can be
        // made at all is known now.
        if (const std::string why = cannotCreate(options.recordPath); !why.empty())
            startFailure_ = "cannot create " + options.recordPath + ": " + why;
        recorder_ = std::make_unique<WavRecorder>(options.recordPath);
    }
    if (!startFailure_.empty()) {
        // Nothing ran: an older log or list of notes of the name stays as it was.
        if (log_) log_->output().abandon();
        if (notes_) notes_->output().abandon();
        return;
    }

    if (const std::string why = whyDataFileCannotBeShown(options.firstArgument()); !why.empty())
        printNotice("cannot show " + options.firstArgument() + ": " + why);
    program_ = std::make_unique<app::Program>(machine, options.firstArgument());
    program_->installed = isInstalledProgram(executablePath());
    program_->runsAtStart = !options.headless && options.input.kind == InputSpec::Kind::File;
    InputClock& input = host.input();
    program_->hooks.listening = [&input] { input.listening(); };
    program_->hooks.inputUnavailable = [&input] { return input.unavailable(); };
    if (log_ || notes_) {
        program_->hooks.frameShown = [this, &input](const app::FrameReport& report) {
            const double time = input.lastBlockTime();
            if (log_ && !log_->write(report, time)) failed(log_->output());
            if (notes_ && !notes_->write(report, time)) failed(notes_->output());
        };
    }
    if (recorder_) {
        program_->hooks.blockCaptured = [this](std::span<const std::int16_t> block, double rate) {
            recorder_->write(block, rate);
            if (!recorder_->error().empty()) failed(recorder_->error());
        };
    }
}

TunerRun::~TunerRun() = default;

void TunerRun::run() { program_->run(); }

void TunerRun::failed(const std::string& why) {
    if (failed_) return;
    failed_ = true;
    printError(why);
    host_.failRun();
}

void TunerRun::failed(const TextOutput& output) {
    if (!output.readerGone()) {
        failed(output.error());
        return;
    }
    if (readerGone_) return;
    readerGone_ = true;
    host_.endAsSignalled(SIGPIPE);
}

bool TunerRun::finish() {
    if (notes_ && !notes_->finish()) failed(notes_->output());
    if (log_ && !log_->output().finish()) failed(log_->output());
    if (recorder_ && !recorder_->finish()) failed(recorder_->error());  // completes its header
    return !failed_;
}

}  // namespace host
