#pragma once
#include <csignal>

#include "host/base/NonCopyable.h"

namespace host {

// The signals that would end the process by their default action while a run is under way
// (SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU): the handler only notes
// the signal, and the host ends the run at the machine's next poll point as Esc would, so the
// exit chain, the log, the recording and the snapshot all complete and no temporary file of an
// output outlives the process; the exit code is then 128 + the signal.
//
// A signal the process was started with ignored (nohup's SIGHUP, a parent's SIGINT) stays
// ignored; SIGINT and SIGQUIT ignored both are how a shell without job control starts a command
// in the background, to keep the terminal's keys from it, and end the run when a process sends
// them (kill), never when the terminal does. SIGPIPE and SIGXFSZ are ignored meanwhile: a reader
// that went away or a file past the size limit shows as a failed write (EPIPE, EFBIG), which
// ends the run. The dispositions before the watch are back when it goes.
class SignalWatch : NonCopyable {
public:
    SignalWatch();
    ~SignalWatch();

    // The first signal caught since the watch began, or 0.
    static int caught();

    static constexpr int kWatched[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM, SIGXCPU};
    static constexpr int kIgnored[] = {SIGPIPE, SIGXFSZ};

private:
    static constexpr int kChanged = sizeof kWatched / sizeof kWatched[0] + sizeof kIgnored / sizeof kIgnored[0];
    struct sigaction previous_[kChanged] {};
};

}  // namespace host
