#pragma once
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "host/sources/BriefSpin.h"
#include "host/sources/MarkedSleep.h"

namespace host {

// The reader's side of a hand-off from a worker thread: looks at `readyHint` (without the lock)
// for at most `spin`, as the next piece is usually a few microseconds off, then takes the lock
// and, unless `done()` already holds, sleeps marked on `wakes` until it does. Gives the lock,
// held, for the reader to take what is ready.
template <typename Done>
std::unique_lock<std::mutex> waitForWorker(std::mutex& mutex, const std::atomic<bool>& readyHint,
                                           std::chrono::nanoseconds spin, std::condition_variable& wakes, bool& asleep,
                                           Done done) {
    spinBriefly([&readyHint] { return readyHint.load(std::memory_order_acquire); }, spin);
    std::unique_lock lock(mutex);
    if (!done()) sleepMarked(lock, wakes, asleep, done);
    return lock;
}

}  // namespace host
