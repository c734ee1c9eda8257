/*
 * Hands a job to one long-lived thread through a pointer and flags guarded by mutex_. run() posts
 * the pointer and sleeps until done_ is set, while serve() calls the job with mutex_ released and
 * passes its exception back.
 */
#include "host/embed/RunnerThread.h"

#include <utility>

namespace host {

RunnerThread::RunnerThread() : thread_([this] { serve(); }) {}

RunnerThread::~RunnerThread() {
    {
        const std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

void RunnerThread::run(const std::function<void()>& job) {
    // Held until the outcome is read, so a second giver cannot overwrite job_ or done_.
    const std::lock_guard one(giving_);
    std::unique_lock lock(mutex_);
    job_ = &job;
    done_ = false;
    failed_ = nullptr;
    changed_.notify_all();
    changed_.wait(lock, [this] { return done_; });
    job_ = nullptr;
    if (failed_) std::rethrow_exception(std::exchange(failed_, nullptr));
}

void RunnerThread::serve() {
    std::unique_lock lock(mutex_);
    for (;;) {
        changed_.wait(lock, [this] { return stopping_ || (job_ != nullptr && !done_); });
        // A job already posted still runs after stopping_ is set.
        if (job_ == nullptr || done_) return;
        const std::function<void()>& job = *job_;
        lock.unlock();
        std::exception_ptr failed;
        try {
            job();
        } catch (...) {
            failed = std::current_exception();
        }
        lock.lock();
        failed_ = failed;
        done_ = true;
        changed_.notify_all();
    }
}

}  // namespace host
