#include "host/base/CaughtSignal.h"

#include <atomic>

namespace host {

namespace {

// A signal handler can reach nothing but such a flag.
std::atomic<int> caught{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

int caughtSignal() { return caught.load(); }

void noteCaughtSignal(int signal) {
    int none = 0;
    caught.compare_exchange_strong(none, signal);
}

void forgetCaughtSignal() { caught.store(0); }

}  // namespace host
