#pragma once
#include <csignal>

namespace host {

// SIGINT, SIGTERM and SIGHUP while a run is under way: the handler only notes the signal, and the
// host ends the run at the machine's next poll point as Esc would, so the exit chain, the log,
// the recording and the snapshot all complete; the exit code is then 128 + the signal. SIGPIPE is
// ignored meanwhile: a reader that went away shows as a failed write, which ends the run quietly.
// The handlers before the watch are back when it goes.
class SignalWatch {
public:
    SignalWatch();
    ~SignalWatch();
    SignalWatch(const SignalWatch&) = delete;
    SignalWatch& operator=(const SignalWatch&) = delete;

    // The first signal caught since the watch began, or 0.
    static int caught();

private:
    struct sigaction previous_[3]{};
    struct sigaction previousPipe_ {};
};

}  // namespace host
