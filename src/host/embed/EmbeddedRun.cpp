#include "host/embed/EmbeddedRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <sstream>

#include "app/Program.h"
#include "host/headless/HeadlessHost.h"
#include "host/outputs/NoteEvents.h"
#include "host/outputs/NoteLog.h"
#include "host/settings/SettingsReport.h"
#include "host/sources/ArraySource.h"
#include "host/sources/FileSource.h"
#include "machine/Machine.h"

namespace host {

namespace {

// The tuner, with what --log and --notes would hear of it kept as rows.
class EmbeddedProgram : public HostedProgram {
public:
    EmbeddedProgram(machine::Machine& machine, InputClock& input, EmbeddedResult& result, bool wantNotes)
        : program_(std::make_unique<app::Program>(machine, std::string())), result_(result) {
        program_->hooks.listening = [&input] { input.listening(); };
        // The notes hear each block's samples before its frame, as --notes does.
        if (wantNotes)
            program_->hooks.blockCaptured = [this](std::span<const std::int16_t> block, double) { heard_.add(block); };
        program_->hooks.frameShown = [this, &input, wantNotes](const app::FrameReport& report) {
            const double time = input.lastBlockTime() - report.heardBefore;
            result_.frames.push_back(embeddedFrame(report, time));
            if (!wantNotes) return;
            const std::optional<NoteFrame> heard = NoteLog::noteFrame(report, time);
            // The frames between two whole blocks of a shorter step are not heard (HeardBlocks).
            if (heard && heard_.block().empty()) return;
            if (heard) {
                for (const NoteEvent& ended : notes_.add(*heard, heard_.block()))
                    result_.notes.push_back(embeddedNote(ended));
                heard_.used();
            } else {
                heard_.clear();
            }
        };
    }

    void run() override { program_->run(); }
    bool finish() override {
        for (const NoteEvent& last : notes_.finish()) result_.notes.push_back(embeddedNote(last));
        return true;
    }

private:
    std::unique_ptr<app::Program> program_;
    EmbeddedResult& result_;
    NoteTracker notes_;
    HeardBlocks heard_;
};

// The headless host with the settings, the input and the console of its caller, and none of the
// process's signals: an embedded run, as a batch's file is, whose settings are read and reported
// here, once, into the caller's warnings.
class EmbeddedHost : public HeadlessHost {
public:
    EmbeddedHost(OpenedSource source, const std::vector<std::string>& settingLines, EmbeddedResult& result)
        : HeadlessHost(embeddedOptions(settingLines, result, console_)), source_(std::move(source)) {}

protected:
    OpenedSource openInputSource(std::function<void()>) override { return std::move(source_); }

private:
    static HostOptions embeddedOptions(const std::vector<std::string>& settingLines, EmbeddedResult& result,
                                       std::ostream& console) {
        HostOptions options;
        options.headless = true;
        options.clock = machine::ClockKind::Virtual;
        options.input.kind = InputSpec::Kind::File;
        options.embedded = true;
        options.console = &console;
        // The caller's executable is an interpreter, not the program, and an embedded run saves
        // no data file: there is no folder of the program's own to find (a readlink for every
        // folder on the way, at each call).
        options.executable = std::string();
        options.installed = false;
        FoundSettings found;
        for (const std::string& line : settingLines) found.text += line + "\n";
        for (std::string& line : settingsReport(found)) result.warnings.push_back(std::move(line));
        options.settingsText = found.text;
        return options;
    }

    // The program's console lines, which nobody reads; the host's options point at it, and it
    // is written only once the run has begun.
    std::ostringstream console_;
    OpenedSource source_;
};

// The input opened, or the reason it cannot be, with the kind of failure.
OpenedSource openInput(const EmbeddedInput& input, EmbeddedResult& result) {
    OpenedSource opened;
    switch (input.kind) {
    case EmbeddedInput::Kind::File: {
        struct stat status {};
        if (::stat(input.path.c_str(), &status) != 0) {
            result.failure = errno == ENOENT || errno == ENOTDIR ? EmbeddedResult::Failure::NoSuchFile
                                                                 : EmbeddedResult::Failure::CannotRead;
            result.error = "cannot open audio file \"" + input.path + "\": " + std::strerror(errno);
            return opened;
        }
        opened = FileSource::open(input.path, FileSource::Decoding::OnTheCallersThread);
        if (!opened) result.failure = EmbeddedResult::Failure::CannotRead;
        break;
    }
    case EmbeddedInput::Kind::Floats:
        opened = openArraySource(input.floats, input.rate);
        if (!opened) result.failure = EmbeddedResult::Failure::BadValue;
        break;
    case EmbeddedInput::Kind::Pcm16:
        opened = openArraySource(input.pcm16, input.rate);
        if (!opened) result.failure = EmbeddedResult::Failure::BadValue;
        break;
    }
    if (!opened) result.error = opened.error;
    return opened;
}

// The result of a run that ended with that exit code.
EmbeddedResult& finished(int code, EmbeddedResult& result) {
    if (code != 0 && result.failure == EmbeddedResult::Failure::None) {
        result.failure = EmbeddedResult::Failure::RunFailed;
        result.error = "the run ended with exit code " + std::to_string(code);
    }
    return result;
}

}  // namespace

EmbeddedResult runEmbedded(const EmbeddedInput& input, const std::vector<std::string>& settingLines,
                           RunnerThread* runner) {
    EmbeddedResult result;
    for (const std::string& line : settingLines) {
        // The settings are read line by line: a line end inside one would be a second setting.
        if (line.find_first_of("\r\n") != std::string::npos) {
            result.failure = EmbeddedResult::Failure::BadValue;
            result.error = line + ": a setting is one line; this one holds a line end";
            return result;
        }
    }
    int code = 0;
    const auto body = [&] {
        OpenedSource source = openInput(input, result);
        if (!source) return;
        EmbeddedHost host(std::move(source), settingLines, result);
        code = host.run([&result, &input](machine::Machine& machine, HostRun& run) {
            return std::make_unique<EmbeddedProgram>(machine, run.input(), result, input.wantNotes);
        });
    };
    if (runner != nullptr && ::gettid() == ::getpid())
        runner->run(body);
    else
        body();
    return finished(code, result);
}

}  // namespace host
