#pragma once
#include <pthread.h>
#include <signal.h>

namespace host {

// Called first on a file source's worker thread: signals are for the machine's thread, which
// watches for them at its poll points.
inline void leaveSignalsToTheMachineThread() {
    sigset_t all;
    sigfillset(&all);
    pthread_sigmask(SIG_BLOCK, &all, nullptr);
}

}  // namespace host
