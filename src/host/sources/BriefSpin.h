#pragma once
#include <chrono>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace host {

// The processor's hint that the thread is spinning, so that it spends less power and leaves more
// of a shared core to the other thread on it.
inline void spinPause() {
#if defined(__x86_64__) || defined(__i386__)
    _mm_pause();
#elif defined(__aarch64__)
    asm volatile("yield");
#endif
}

// Spins for at most `limit` until `ready()` holds; gives whether it did. A thread that waits
// for another's next piece of work, which is usually a few microseconds off, looks for it this
// way before it sleeps: on a virtual machine especially, putting a thread to sleep and waking it
// costs both threads far more than the wait itself. ready() is a hint read without the lock;
// the caller still takes the lock and looks at the real state.
template <typename Ready>
bool spinBriefly(Ready ready, std::chrono::nanoseconds limit) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + limit;
    for (;;) {
        for (int i = 0; i < 64; ++i) {
            if (ready()) return true;
            spinPause();
        }
        if (Clock::now() >= until) return ready();
    }
}

}  // namespace host
