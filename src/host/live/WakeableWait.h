#pragma once
#include "machine/Clock.h"

namespace host {

// A sleep of one thread that ends at a timeout, when a file (the window system's connection) has
// something to read, or when another thread calls wake(). A wake-up is counted in an eventfd, so
// one that comes after the sleeper's last look and before its sleep begins still ends that sleep
// at once: it is never lost.
class WakeableWait {
public:
    // kInterrupted: a signal came to this thread; kFailed: the kernel refused the sleep (no
    // memory for it), which would fail again at once.
    enum class Ended { kTimeout, kWoken, kReadable, kInterrupted, kFailed };

    WakeableWait();
    ~WakeableWait();
    WakeableWait(const WakeableWait&) = delete;
    WakeableWait& operator=(const WakeableWait&) = delete;

    // False when the kernel gave no eventfd: the caller sleeps some other way.
    bool ready() const { return wakeFd_ >= 0; }
    // From any thread.
    void wake();
    // Sleeps at most timeout (kNever: until something happens), watching file descriptor
    // watched too unless it is negative. Wake-ups that came before are taken out with the one that
    // ended the sleep; kReadable when the file has something, even if a wake-up came too.
    Ended wait(int watched, machine::Nanos timeout);

private:
    int wakeFd_ = -1;
};

}  // namespace host
