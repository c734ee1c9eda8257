#include "host/live/WakeableWait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>

namespace host {

WakeableWait::WakeableWait() : wakeFd_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeableWait::~WakeableWait() {
    if (wakeFd_ >= 0) close(wakeFd_);
}

void WakeableWait::wake() {
    if (wakeFd_ < 0) return;
    const std::uint64_t one = 1;
    // The count only grows: a write fails only when it is near 2^64, which still reads as a wake.
    [[maybe_unused]] const ssize_t written = write(wakeFd_, &one, sizeof one);
}

WakeableWait::Ended WakeableWait::wait(int watched, machine::Nanos timeout) {
    pollfd fds[2] = {{wakeFd_, POLLIN, 0}, {watched, POLLIN, 0}};
    const nfds_t count = watched >= 0 ? 2 : 1;
    timespec limit{};
    timespec* limitOrNone = nullptr;
    if (timeout != machine::kNever) {
        const machine::Nanos t = timeout > 0 ? timeout : 0;
        limit.tv_sec = static_cast<time_t>(t / machine::kSecond);
        limit.tv_nsec = static_cast<long>(t % machine::kSecond);
        limitOrNone = &limit;
    }
    const int ready = ppoll(fds, count, limitOrNone, nullptr);
    if (ready < 0) return errno == EINTR ? Ended::kInterrupted : Ended::kFailed;
    const bool woken = fds[0].revents != 0;
    if (woken) {
        std::uint64_t wakes = 0;
        [[maybe_unused]] const ssize_t taken = read(wakeFd_, &wakes, sizeof wakes);
    }
    // Input to read comes first: the caller fetches it, and a wake-up needs nothing more.
    if (count == 2 && fds[1].revents != 0) return Ended::kReadable;
    return woken ? Ended::kWoken : Ended::kTimeout;
}

}  // namespace host
