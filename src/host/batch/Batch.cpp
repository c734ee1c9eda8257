#include "host/batch/Batch.h"

#include <malloc.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "host/base/ExecutablePath.h"
#include "host/base/Messages.h"
#include "host/batch/BatchInputs.h"
#include "host/batch/BatchOutputs.h"
#include "host/batch/BatchProgress.h"
#include "host/batch/FileRun.h"
#include "host/batch/ScratchFolder.h"
#include "host/headless/HeadlessHost.h"
#include "host/run/InstalledProgram.h"
#include "host/run/NamedFiles.h"
#include "host/run/SignalWatch.h"
#include "host/run/TunerRun.h"
#include "host/script/Script.h"
#include "host/settings/SettingsLookup.h"
#include "host/settings/SettingsReport.h"

namespace host {
namespace {

namespace fs = std::filesystem;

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
    options.executable = executablePath();
    options.installed = isInstalledProgram(*options.executable);
    if (!settings.notice.empty()) printNotice(settings.notice);
    for (const std::string& line : settingsReport(settings)) printNotice(line);
    if (!options.scriptPath.empty()) {
        const ScriptParse script = loadScript(options.scriptPath);
        if (!script.ok()) {
            printError(script.error);
            return false;
        }
        // Every file's run would write its pictures over the one before's, as --snapshot would.
        for (const ScriptEvent& event : script.events)
            if (event.action == ScriptEvent::Action::Snapshot) {
                printError(options.scriptPath + ":" + std::to_string(event.line) +
                           ": a snapshot keeps what one input did; with several inputs, give one FILE");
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

// The batch's outputs and script beside each of its inputs, so that no output replaces an
// input (or another output) before it is read.
std::vector<NamedFile> batchNamedFiles(const HostOptions& options, const BatchInputs& inputs) {
    std::vector<NamedFile> files = namedFiles(options, {});
    for (const BatchFile& file : inputs.files)
        if (file.path != "-") files.push_back({"the input " + file.label, file.path, false});
    return files;
}

// One file's place in the batch.
struct Slot {
    enum class State { Waiting, Running, Done, Skipped };
    std::atomic<State> state{State::Waiting};
    std::atomic<double> heard{0.0};
    double seconds = 0.0;  // its length, once it has started (with a progress line only)
    int exitCode = 0;
    std::string messages;  // what its run said, put out in its turn
    std::string folder;    // where its outputs wait, its job's own folder
    HeldRows log;          // its log's lines, unless they were many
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

// The files of a batch under way: the jobs that run them, and the main thread that puts their
// outputs out in order and draws the progress.
class BatchRun {
public:
    BatchRun(const HostOptions& options, const BatchInputs& inputs, const ScratchFolder& scratch, BatchOutputs& outputs)
        : options_(options),
          inputs_(inputs),
          scratch_(scratch),
          outputs_(outputs),
          slots_(inputs.files.size()),
          progress_(stderr, ::isatty(2) == 1) {}

    // Runs every file and puts each out in its turn; gives the exit code.
    int run(bool anyFailed) {
        anyFailed_ = anyFailed;
        std::vector<std::thread> workers;
        const int jobs = jobsFor(options_, slots_.size());
        for (int j = 0; j < jobs; ++j) workers.emplace_back([this, j] { work(jobFolder(j)); });
        for (std::size_t i = 0; i < slots_.size(); ++i) {
            waitFor(i);
            putOut(i);
            noteSignal();
            progress_.update(standing(i + 1));
        }
        for (std::thread& worker : workers) worker.join();
        progress_.clear();
        return end();
    }

private:
    std::string scratchFile(std::size_t i, const char* kind) const {
        return slots_[i].folder + "/" + std::to_string(i) + kind;
    }

    // A folder of job j's own for its files' outputs: the kernel makes a file in a folder, names
    // and removes it under the folder's lock, for which jobs sharing one folder would queue (a
    // fifth of the time of 2000 short notes with -j 15). The scratch folder itself when it cannot
    // be made.
    std::string jobFolder(int j) const {
        const std::string folder = scratch_.path() + "/job" + std::to_string(j);
        return ::mkdir(folder.c_str(), 0700) == 0 ? folder : scratch_.path();
    }

    // A job: takes the next file not taken until there are none.
    void work(const std::string& folder) {
        for (;;) {
            const std::size_t i = next_.fetch_add(1);
            if (i >= slots_.size()) return;
            slots_[i].folder = folder;
            // A file not yet begun when a signal came is not begun at all.
            if (stopping_.load() || SignalWatch::caught() != 0)
                slots_[i].state.store(Slot::State::Skipped);
            else
                runOne(i);
            { const std::lock_guard lock(mutex_); }
            finished_.notify_all();
        }
    }

    void runOne(std::size_t i) {
        Slot& slot = slots_[i];
        HeldMessages held;
        std::string path = inputs_.files[i].path;
        std::string error;
        if (path == "-") path = standardInputFile(scratch_.path(), error);
        if (path.empty() && error.empty()) {
            slot.exitCode = 128 + SignalWatch::caught();  // a signal came while it was read
        } else if (path.empty()) {
            printError(error);
            slot.exitCode = 1;
        } else {
            if (progress_.shown()) slot.seconds = audioSeconds(path);
            slot.state.store(Slot::State::Running);
            FileRunTargets targets;
            if (outputs_.hasLog()) {
                targets.logPath = scratchFile(i, ".log");
                targets.heldLog = &slot.log;
                targets.allHeld = &allHeld_;
            }
            if (outputs_.hasNotes()) targets.notesPath = scratchFile(i, ".notes");
            targets.heard = &slot.heard;
            try {
                slot.exitCode = runFile(options_, path, targets);
            } catch (const std::exception& e) {
                // The job goes on with the next file; this one failed, as a run of its own would.
                printError(e.what());
                slot.exitCode = 1;
            }
        }
        slot.messages = held.take();
        slot.state.store(Slot::State::Done);
    }

    static bool over(const Slot& slot) {
        const Slot::State state = slot.state.load();
        return state == Slot::State::Done || state == Slot::State::Skipped;
    }

    // Until file i is over, redrawing the progress meanwhile and looking for a signal.
    void waitFor(std::size_t i) {
        const Slot& slot = slots_[i];
        while (!over(slot)) {
            noteSignal();
            progress_.update(standing(i));
            std::unique_lock lock(mutex_);
            finished_.wait_for(lock, ProgressLine::kRedrawEvery, [&slot] { return over(slot); });
        }
    }

    // File i's messages, then its rows; a file that failed has none.
    void putOut(std::size_t i) {
        Slot& slot = slots_[i];
        if (slot.state.load() == Slot::State::Skipped) return;
        if (!slot.messages.empty()) {
            progress_.clear();
            std::fputs(slot.messages.c_str(), stderr);
        }
        const int code = slot.exitCode;
        if (code > 128) {
            if (signalled_ == 0) signalled_ = code - 128;
            stopping_.store(true);
        }
        if (code != 0 && code <= 128) {
            anyFailed_ = true;
        } else if (outputFailure_.empty()) {
            if (!outputs_.append(slot.log, scratchFile(i, ".log"), scratchFile(i, ".notes"), inputs_.files[i].label)) {
                outputFailure_ = outputs_.failure(readerGone_);
                stopping_.store(true);
            }
            // A file heard to its end is as long as its header says; the last published is a
            // tenth of a second of it behind.
            heardDone_ += code == 0 && slot.seconds > 0.0 ? slot.seconds : std::max(0.0, slot.heard.load());
        }
        std::error_code ignored;
        if (slot.log.spilled) fs::remove(scratchFile(i, ".log"), ignored);
        if (outputs_.hasNotes()) fs::remove(scratchFile(i, ".notes"), ignored);
        allHeld_ -= slot.log.text.size();
        // Given back, not only emptied: a string assigned an empty one keeps its room, and ten
        // thousand files' logs were kept to the end.
        std::string().swap(slot.log.text);
        slot.log.spilled = false;
    }

    void noteSignal() {
        if (const int signal = SignalWatch::caught(); signal != 0 && !stopping_.load()) {
            signalled_ = signal;
            stopping_.store(true);
        }
    }

    // With `done` files put out: the audio heard, and the whole batch's as far as the lengths of
    // the files begun tell.
    BatchStanding standing(std::size_t done) const {
        BatchStanding s;
        s.done = done;
        s.total = slots_.size();
        s.heard = heardDone_;
        double known = 0.0;
        std::size_t knownFiles = 0;
        for (std::size_t i = done; i < slots_.size(); ++i) {
            const Slot::State state = slots_[i].state.load();
            if (state == Slot::State::Running) s.heard += std::max(0.0, slots_[i].heard.load());
            if (state != Slot::State::Waiting && slots_[i].seconds > 0.0) {
                known += slots_[i].seconds;
                ++knownFiles;
            }
        }
        const double doneAndKnown = heardDone_ + known;
        const std::size_t seen = done + knownFiles;
        if (seen > 0)
            s.expected =
                doneAndKnown + doneAndKnown / static_cast<double>(seen) * static_cast<double>(slots_.size() - seen);
        s.elapsed = std::chrono::duration<double>(ProgressLine::Clock::now() - started_).count();
        return s;
    }

    // The outputs completed, and the exit code: a failed output's, then the reader gone, then a
    // signal's, then whether any file failed.
    int end() {
        const bool outputsFinished = outputs_.finish();
        if (outputFailure_.empty() && !outputsFinished) outputFailure_ = outputs_.failure(readerGone_);
        if (!outputFailure_.empty() && !readerGone_) {
            printError(outputFailure_);
            return 1;
        }
        if (readerGone_) return 128 + SIGPIPE;
        if (signalled_ != 0) return 128 + signalled_;
        return anyFailed_ ? 1 : 0;
    }

    const HostOptions& options_;
    const BatchInputs& inputs_;
    const ScratchFolder& scratch_;
    BatchOutputs& outputs_;
    std::vector<Slot> slots_;
    ProgressLine progress_;
    const ProgressLine::Clock::time_point started_ = ProgressLine::Clock::now();

    // Shared with the jobs.
    std::atomic<std::size_t> next_{0};
    std::atomic<bool> stopping_{false};
    std::atomic<std::size_t> allHeld_{0};  // the bytes of the logs held (HeldRows)
    std::mutex mutex_;
    std::condition_variable finished_;

    // The main thread's.
    double heardDone_ = 0.0;
    int signalled_ = 0;
    bool anyFailed_ = false;
    std::string outputFailure_;
    bool readerGone_ = false;
};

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
    if (const std::string why = sharedFile(batchNamedFiles(options, inputs)); !why.empty()) {
        printError(why);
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
    for (const std::string& line : inputs.errors) printError(line);
    const SignalWatch signals;
    keepMemoryForTheNextFile();
    return BatchRun(options, inputs, scratch, outputs).run(!inputs.errors.empty());
}

}  // namespace host
