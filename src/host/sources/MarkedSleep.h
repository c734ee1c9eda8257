#pragma once
#include <condition_variable>
#include <mutex>

namespace host {

// A sleep on one side of a hand-off between two threads: waits on `wakes` until `done()` holds,
// with `asleep` set meanwhile (both under the lock), so that the other side notifies only a
// thread that is really waiting and spares the system call otherwise.
template <typename Done>
void sleepMarked(std::unique_lock<std::mutex>& lock, std::condition_variable& wakes, bool& asleep, Done done) {
    asleep = true;
    wakes.wait(lock, done);
    asleep = false;
}

}  // namespace host
