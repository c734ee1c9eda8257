#include "host/batch/Batch.h"

#include <malloc.h>
#include <sndfile.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/base/Messages.h"
#include "host/batch/BatchInputs.h"
#include "host/batch/BatchProgress.h"
#include "host/batch/BatchTable.h"
#include "host/batch/FileRun.h"
#include "host/headless/HeadlessHost.h"
#include "host/outputs/FrameLog.h"
#include "host/outputs/NoteLog.h"
#include "host/outputs/TextOutput.h"
#include "host/run/SignalWatch.h"
#include "host/run/TunerRun.h"
#include "host/script/Script.h"
#include "host/settings/SettingsLookup.h"
#include "host/settings/SettingsReport.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A private folder for the files' own outputs until they are put out in order; gone with what
// it holds when the batch ends.
class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/koravel-batch-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr) path_ = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        if (!path_.empty()) fs::remove_all(path_, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The length of an audio file, for the progress line's time left; 0 when it cannot be told.
double audioSeconds(const std::string& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) return 0.0;
    sf_close(file);
    return info.samplerate > 0 && info.frames > 0 ? static_cast<double>(info.frames) / info.samplerate : 0.0;
}

// What the whole batch says once, before its files: the settings found and what they say (kept
// in the options for every file), and whether the script can be used. False (it has said why)
// when the batch cannot start.
bool sayOnce(HostOptions& options) {
    const FoundSettings settings = findSettings(options, [](const char* name) { return std::getenv(name); });
    if (!settings.error.empty()) {
        printError(settings.error);
        return false;
    }
    // Looked up once: finding KORAVEL.INI reads the current folder, which may hold the archive.
    options.settingsText = settings.text;
    if (!settings.notice.empty()) printNotice(settings.notice);
    for (const std::string& line : settingsReport(settings)) printNotice(line);
    if (!options.scriptPath.empty()) {
        const ScriptParse script = loadScript(options.scriptPath);
        if (!script.ok()) {
            printError(script.error);
            return false;
        }
    }
    return true;
}

// Each file's machine takes a few megabytes in pieces above the C library's threshold for memory
// of their own from the kernel: given back when its run ends, they were faulted in afresh by the
// next file, a third of a short note's time. Fixed thresholds keep them in the heap for the next
// file instead (200 notes with -j 1 in 147 ms rather than 224, with -j 15 in 31 rather than 40);
// the peak stays that of the jobs' machines.
void keepMemoryForTheNextFile() {
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, 32 << 20);
    mallopt(M_TRIM_THRESHOLD, 128 << 20);
#endif
}

// One file's place in the batch.
struct Slot {
    enum class State { Waiting, Running, Done, Skipped };
    std::atomic<State> state{State::Waiting};
    std::atomic<double> heard{0.0};
    double seconds = 0.0;  // its length, once it has started (with a progress line only)
    int exitCode = 0;
    std::string messages;  // what its run said, put out in its turn
};

// The batch's outputs, the table of every file's rows in input order.
class BatchOutputs {
public:
    explicit BatchOutputs(const HostOptions& options) : format_(options.logFormat) {
        if (!options.logPath.empty())
            log_ = std::make_unique<TextOutput>(options.logPath, labelledHeader(FrameLog::header(format_), format_));
        if (!options.notesPath.empty())
            notes_ = std::make_unique<TextOutput>(options.notesPath, labelledHeader(NoteLog::header(format_), format_));
    }
    // Why the outputs cannot start; every one made is then given up.
    std::string startFailure() {
        for (TextOutput* output : {log_.get(), notes_.get()}) {
            if (output == nullptr || output->ok()) continue;
            const std::string why = output->error();
            for (TextOutput* made : {log_.get(), notes_.get()})
                if (made != nullptr) made->abandon();
            return why;
        }
        return {};
    }
    bool hasLog() const { return log_ != nullptr; }
    bool hasNotes() const { return notes_ != nullptr; }
    // False when a write failed: the batch then stops.
    bool append(const std::string& logPath, const std::string& notesPath, const std::string& label) {
        bool ok = true;
        if (log_) ok = appendRows(logPath, label, format_, true, *log_) && ok;
        if (notes_) ok = appendRows(notesPath, label, format_, true, *notes_) && ok;
        return ok;
    }
    // The first failure's reason, empty for none; whether it was only the reader going away.
    std::string failure(bool& readerGone) const {
        for (const TextOutput* output : {log_.get(), notes_.get()}) {
            if (output == nullptr || output->ok()) continue;
            readerGone = output->readerGone();
            return output->error();
        }
        return {};
    }
    bool finish() {
        bool ok = true;
        for (TextOutput* output : {log_.get(), notes_.get()})
            if (output != nullptr) ok = output->finish() && ok;
        return ok;
    }

private:
    LogFormat format_;
    std::unique_ptr<TextOutput> log_;
    std::unique_ptr<TextOutput> notes_;
};

int jobsFor(const HostOptions& options, std::size_t files) {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const auto asked = options.jobs > 0 ? static_cast<std::size_t>(options.jobs) : cores;
    return static_cast<int>(std::max<std::size_t>(1, std::min(asked, files)));
}

// A lone "-": one run, as `--input=FILE` with the file on standard input.
int runStandardInput(const HostOptions& options) {
    const ScratchFolder scratch;
    std::string error;
    const std::string path = standardInputFile(scratch.path(), error);
    if (path.empty()) {
        printError(error);
        return 1;
    }
    HostOptions own = options;
    own.batchInputs.clear();
    own.input = InputSpec{};
    own.input.kind = InputSpec::Kind::File;
    own.input.path = path;
    return HeadlessHost(own).run(
        [&own](machine::Machine& machine, HostRun& host) { return std::make_unique<TunerRun>(machine, host, own); });
}

}  // namespace

int runBatch(const HostOptions& given) {
    HostOptions options = given;
    const BatchInputs inputs = expandBatchInputs(options.batchInputs, options.recursive);
    if (!inputs.labelled) return runStandardInput(options);
    for (const auto& [option, path] :
         {std::pair{"--record", &options.recordPath}, {"--snapshot", &options.snapshotPath}})
        if (!path->empty()) {
            printError(std::string(option) + " keeps what one input did; with several inputs, give one FILE");
            return 2;
        }
    if (!sayOnce(options)) return 2;
    const ScratchFolder scratch;
    if (scratch.path().empty()) {
        printError("cannot make a folder for the files' outputs in the temporary folder");
        return 1;
    }
    BatchOutputs outputs(options);
    if (const std::string why = outputs.startFailure(); !why.empty()) {
        printError(why);
        return 2;
    }
    bool anyFailed = !inputs.errors.empty();
    for (const std::string& line : inputs.errors) printError(line);

    const SignalWatch signals;
    keepMemoryForTheNextFile();
    const std::size_t count = inputs.files.size();
    std::vector<Slot> slots(count);
    ProgressLine progress(stderr, ::isatty(2) == 1);
    const auto scratchFile = [&scratch](std::size_t i, const char* kind) {
        return scratch.path() + "/" + std::to_string(i) + kind;
    };

    std::atomic<std::size_t> next{0};
    std::atomic<bool> stopping{false};
    std::mutex mutex;
    std::condition_variable finished;
    const auto work = [&] {
        for (;;) {
            const std::size_t i = next.fetch_add(1);
            if (i >= count) return;
            Slot& slot = slots[i];
            // A file not yet begun when a signal came is not begun at all.
            if (stopping.load() || SignalWatch::caught() != 0) {
                slot.state.store(Slot::State::Skipped);
            } else {
                HeldMessages held;
                std::string path = inputs.files[i].path;
                std::string error;
                if (path == "-") path = standardInputFile(scratch.path(), error);
                if (path.empty()) {
                    printError(error);
                    slot.exitCode = 1;
                } else {
                    if (progress.shown()) slot.seconds = audioSeconds(path);
                    slot.state.store(Slot::State::Running);
                    FileRunTargets targets;
                    if (outputs.hasLog()) targets.logPath = scratchFile(i, ".log");
                    if (outputs.hasNotes()) targets.notesPath = scratchFile(i, ".notes");
                    targets.heard = &slot.heard;
                    slot.exitCode = runFile(options, path, targets);
                }
                slot.messages = held.take();
                slot.state.store(Slot::State::Done);
            }
            { const std::lock_guard lock(mutex); }
            finished.notify_all();
        }
    };
    std::vector<std::thread> workers;
    const int jobs = jobsFor(options, count);
    for (int j = 0; j < jobs; ++j) workers.emplace_back(work);

    const auto started = ProgressLine::Clock::now();
    double heardDone = 0.0;
    const auto standing = [&](std::size_t done) {
        BatchStanding s;
        s.done = done;
        s.total = count;
        s.heard = heardDone;
        double known = 0.0;
        std::size_t knownFiles = 0;
        for (std::size_t i = done; i < count; ++i) {
            const Slot::State state = slots[i].state.load();
            if (state == Slot::State::Running) s.heard += std::max(0.0, slots[i].heard.load());
            if (state != Slot::State::Waiting && slots[i].seconds > 0.0) {
                known += slots[i].seconds;
                ++knownFiles;
            }
        }
        const double doneAndKnown = heardDone + known;
        const std::size_t seen = done + knownFiles;
        if (seen > 0)
            s.expected = doneAndKnown + doneAndKnown / static_cast<double>(seen) * static_cast<double>(count - seen);
        s.elapsed = std::chrono::duration<double>(ProgressLine::Clock::now() - started).count();
        return s;
    };

    int signalled = 0;
    std::string outputFailure;
    bool readerGone = false;
    for (std::size_t i = 0; i < count; ++i) {
        Slot& slot = slots[i];
        for (;;) {
            const Slot::State state = slot.state.load();
            if (state == Slot::State::Done || state == Slot::State::Skipped) break;
            if (const int signal = SignalWatch::caught(); signal != 0 && !stopping.load()) {
                signalled = signal;
                stopping.store(true);
            }
            progress.update(standing(i));
            std::unique_lock lock(mutex);
            finished.wait_for(lock, ProgressLine::kRedrawEvery, [&slot] {
                const Slot::State s = slot.state.load();
                return s == Slot::State::Done || s == Slot::State::Skipped;
            });
        }
        if (slot.state.load() == Slot::State::Skipped) continue;
        if (!slot.messages.empty()) {
            progress.clear();
            std::fputs(slot.messages.c_str(), stderr);
        }
        const int code = slot.exitCode;
        if (code > 128) {
            if (signalled == 0) signalled = code - 128;
            stopping.store(true);
        }
        if (code != 0 && code <= 128) {
            anyFailed = true;
        } else if (outputFailure.empty()) {
            if (!outputs.append(scratchFile(i, ".log"), scratchFile(i, ".notes"), inputs.files[i].label)) {
                outputFailure = outputs.failure(readerGone);
                stopping.store(true);
            }
            heardDone += std::max(0.0, slot.heard.load());
        }
        std::error_code ignored;
        fs::remove(scratchFile(i, ".log"), ignored);
        fs::remove(scratchFile(i, ".notes"), ignored);
        if (const int signal = SignalWatch::caught(); signal != 0 && !stopping.load()) {
            signalled = signal;
            stopping.store(true);
        }
        progress.update(standing(i + 1));
    }
    for (std::thread& worker : workers) worker.join();
    progress.clear();

    const bool outputsFinished = outputs.finish();
    if (outputFailure.empty() && !outputsFinished) outputFailure = outputs.failure(readerGone);
    if (!outputFailure.empty() && !readerGone) {
        printError(outputFailure);
        return 1;
    }
    if (readerGone) return 128 + SIGPIPE;
    if (signalled != 0) return 128 + signalled;
    return anyFailed ? 1 : 0;
}

}  // namespace host
