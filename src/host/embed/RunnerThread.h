#pragma once
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

#include "host/base/NonCopyable.h"

namespace host {

// A thread of our own that runs the jobs given to it, one at a time, each while its giver waits.
// A run called from a process's main thread goes here: glibc's main heap gives its top back to
// the system at the end of each run when the caller's objects lie below it (an interpreter's),
// so that every run faulted in again the 1.7 MB it takes (most of it the file input's room),
// about 600 page faults and two thirds of a short run's time. A thread that lives from run to run
// keeps its own heap, and with it those pages, for the next; a thread made for each run does not.
class RunnerThread : NonCopyable {
public:
    RunnerThread();
    // Ends the thread once the job in hand is done.
    ~RunnerThread();

    // Runs the job on the thread and waits for it; what the job throws is thrown here. Jobs
    // given from several threads at once run one after another.
    void run(const std::function<void()>& job);

private:
    void serve();

    std::mutex giving_;  // one giver at a time
    std::mutex mutex_;
    std::condition_variable changed_;
    const std::function<void()>* job_ = nullptr;
    bool done_ = false;
    bool stopping_ = false;
    std::exception_ptr failed_;
    std::thread thread_;
};

}  // namespace host
