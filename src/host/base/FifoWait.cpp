#include "host/base/FifoWait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>

#include "host/base/CaughtSignal.h"

namespace host {

namespace {

using Clock = std::chrono::steady_clock;

// Set by each run as it starts.
std::optional<Clock::time_point> waitDeadline;

constexpr int kLookEveryMs = 10;

// Why the wait for a reader or a writer is over without one, or nothing while it goes on.
std::string waitEnded(const char* peer) {
    if (const int signal = caughtSignal(); signal != 0) {
        const char* name = sigabbrev_np(signal);
        return std::string("interrupted by ") + (name != nullptr ? "SIG" + std::string(name) : std::to_string(signal));
    }
    if (waitDeadline && Clock::now() >= *waitDeadline)
        return std::string("no ") + peer + " came within the run's --seconds";
    return {};
}

int fail(std::string& error, std::string why, int descriptor = -1) {
    if (descriptor >= 0) ::close(descriptor);
    error = std::move(why);
    return -1;
}

// From here on the descriptor blocks as one opened the ordinary way does.
int blocking(int descriptor, std::string& error) {
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(error, std::strerror(errno), descriptor);
    return descriptor;
}

}  // namespace

void limitFifoWaits(std::optional<double> seconds) {
    waitDeadline.reset();
    if (seconds && std::isfinite(*seconds))
        waitDeadline =
            Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(*seconds));
}

int openWaitingForPeer(const std::string& path, int flags, std::string& error) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0 || !S_ISFIFO(status.st_mode)) {
        const int descriptor = ::open(path.c_str(), flags, 0666);
        return descriptor >= 0 ? descriptor : fail(error, std::strerror(errno));
    }
    if ((flags & O_ACCMODE) == O_RDONLY) {
        // An open for reading returns at once; a writer shows as bytes to read, or as its going.
        const int descriptor = ::open(path.c_str(), flags | O_NONBLOCK);
        if (descriptor < 0) return fail(error, std::strerror(errno));
        for (;;) {
            pollfd look{descriptor, POLLIN, 0};
            if (::poll(&look, 1, kLookEveryMs) > 0 && (look.revents & (POLLIN | POLLHUP)) != 0)
                return blocking(descriptor, error);
            if (std::string why = waitEnded("writer"); !why.empty()) return fail(error, std::move(why), descriptor);
        }
    }
    for (;;) {
        // Without a reader an open for writing fails at once (ENXIO).
        const int descriptor = ::open(path.c_str(), flags | O_NONBLOCK, 0666);
        if (descriptor >= 0) return blocking(descriptor, error);
        if (errno != ENXIO) return fail(error, std::strerror(errno));
        ::poll(nullptr, 0, kLookEveryMs);
        if (std::string why = waitEnded("reader"); !why.empty()) return fail(error, std::move(why));
    }
}

}  // namespace host
