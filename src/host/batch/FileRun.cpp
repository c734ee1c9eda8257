/*
 * Runs one file through a headless host with a private copy of the options, and readies standard
 * input for such a run. runFile redirects the outputs to the caller's targets, and hands the host
 * a maker that builds the tuner and, if asked, starts a repeating event that publishes the time
 * heard. standardInputFile gives a path that runFile can open: either the device name or a copy
 * made in a folder of the caller's.
 */
#include "host/batch/FileRun.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <ostream>
#include <streambuf>
#include <vector>

#include "host/headless/HeadlessHost.h"
#include "host/run/SignalWatch.h"
#include "host/run/TunerRun.h"
#include "machine/Machine.h"

namespace host {
namespace {

// How often the part of the file heard is published, in machine time: the progress line's
// redraws, at ten a second of the file, cost nothing beside its frames.
constexpr machine::Nanos kHeardEvery = 100 * machine::kMillisecond;
// In milliseconds: the longest wait on a silent pipe before the next look for a signal.
constexpr int kSignalLookMs = 100;

// A stream that takes every character and keeps none.
class DroppedLines : public std::streambuf {
protected:
    // Returning eof would mean failure and put the stream in a bad state, so for eof itself
    // another value is given.
    int overflow(int c) override { return c == traits_type::eof() ? 0 : c; }
    std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// Each event schedules the next, counted from its planned time, so the interval does not drift.
// Machine, input and heard are held by reference and must last as long as events can run.
void publishHeard(machine::Machine& machine, const InputClock& input, std::atomic<double>& heard, machine::Nanos at) {
    machine.schedule(at, [&machine, &input, &heard, at] {
        // Relaxed order is enough here, since the store publishes a lone number and no other data
        // with it.
        heard.store(input.lastBlockTime(), std::memory_order_relaxed);
        publishHeard(machine, input, heard, at + kHeardEvery);
    });
}

}  // namespace

int runFile(const HostOptions& options, const std::string& path, const FileRunTargets& targets) {
    DroppedLines dropped;
    std::ostream console(&dropped);
    HostOptions own = options;
    // The input is reset whole so that nothing of the batch's own input settings reaches the file;
    // only the choice of decoding thread is carried over.
    own.input = InputSpec{};
    own.input.kind = InputSpec::Kind::File;
    own.input.path = path;
    own.input.decodeOnCallersThread = options.input.decodeOnCallersThread;
    own.headless = true;
    // With a held log the path is blanked here and serves only as the spill file of the
    // HeldFrameLog made below.
    own.logPath = targets.heldLog != nullptr ? std::string() : targets.logPath;
    own.notesPath = targets.notesPath;
    own.recordPath.clear();
    own.snapshotPath.clear();
    own.programArguments.clear();
    own.batchInputs.clear();
    own.embedded = true;
    own.console = &console;
    HeadlessHost host(own);
    const int code = host.run([&own, &targets](machine::Machine& machine, HostRun& run) {
        OutputList::Maker log;
        if (targets.heldLog != nullptr)
            log = [&targets, format = own.logFormat]() -> std::unique_ptr<Output> {
                // allHeld is dereferenced without a test, so a caller that sets heldLog must set
                // it too.
                return std::make_unique<HeldFrameLog>(*targets.heldLog, *targets.allHeld, targets.logPath, format);
            };
        auto program = std::make_unique<TunerRun>(machine, run, own, std::move(log));
        if (targets.heard != nullptr) publishHeard(machine, run.input(), *targets.heard, kHeardEvery);
        return program;
    });
    return code;
}

std::string standardInputFile(const std::string& folder, std::string& error) {
    struct stat status {};
    if (::fstat(0, &status) == 0 && S_ISREG(status.st_mode)) return "/dev/stdin";
    const std::string path = folder + "/standard-input";
    // Mode 0600 keeps the copy readable by its owner only.
    const int to = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (to < 0) {
        error = "cannot keep standard input in " + path + ": " + std::strerror(errno);
        return {};
    }
    std::vector<char> buffer(1 << 16);
    for (;;) {
        // A pipe that gives nothing for a while is looked at again after a look for a signal:
        // its read would be begun again after one.
        pollfd input{0, POLLIN, 0};
        if (::poll(&input, 1, kSignalLookMs) == 0) {
            // Zero from poll is a timeout, the only point where a signal is looked for; error is
            // left as it was, which tells a signal from a failure.
            if (SignalWatch::caught() == 0) continue;
            ::close(to);
            return {};
        }
        const ssize_t got = ::read(0, buffer.data(), buffer.size());
        if (got == 0) break;
        if (got < 0 && errno == EINTR) continue;
        ssize_t put = got < 0 ? -1 : 0;
        // A write may take only part: of 65536 bytes read, 40000 may go first, and the next turn
        // then offers the other 25536 from that offset.
        while (got > 0 && put < got) {
            const ssize_t n = ::write(to, buffer.data() + put, static_cast<std::size_t>(got - put));
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                put = -1;
                break;
            }
            put += n;
        }
        if (put < 0) {
            error = std::string("cannot read standard input: ") + std::strerror(errno);
            ::close(to);
            return {};
        }
    }
    // Some file systems report a failed write only at close, so its result decides whether the
    // copy counts.
    if (::close(to) != 0) {
        error = "cannot keep standard input in " + path + ": " + std::strerror(errno);
        return {};
    }
    return path;
}

}  // namespace host
