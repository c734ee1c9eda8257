#include "host/run/SignalWatch.h"

#include <atomic>

namespace host {

namespace {

constexpr int kWatched[3] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but such a flag; the watch sets it back to 0 when it begins.
std::atomic<int> caughtSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);

extern "C" void noteSignal(int signal) {
    int none = 0;
    caughtSignal.compare_exchange_strong(none, signal);
}

}  // namespace

SignalWatch::SignalWatch() {
    caughtSignal.store(0);
    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < 3; ++i) sigaction(kWatched[i], &action, &previous_[i]);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, &previousPipe_);
}

SignalWatch::~SignalWatch() {
    for (int i = 0; i < 3; ++i) sigaction(kWatched[i], &previous_[i], nullptr);
    sigaction(SIGPIPE, &previousPipe_, nullptr);
}

int SignalWatch::caught() { return caughtSignal.load(); }

}  // namespace host
