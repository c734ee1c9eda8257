#pragma once
#include <optional>
#include <string>

namespace host {

// Opens path as ::open(path, flags, 0666) does, but for a FIFO waits for its other end itself
// rather than in the kernel, where no signal ends the wait: it opens without blocking and looks
// again every few milliseconds, for a reader when flags open for writing, for a writer (the
// first bytes, or its going) when for reading, and gives up when the run's signal watch caught
// a signal (base/CaughtSignal) or the time the run was given has passed (limitFifoWaits). The
// descriptor returned blocks as an ordinary one does; -1 with *error saying why (errno's text,
// or the end of the wait).
int openWaitingForPeer(const std::string& path, int flags, std::string& error);

// How long the run's waits for a FIFO's other end may take, from now: the run's --seconds, or,
// without, for as long as no signal comes.
void limitFifoWaits(std::optional<double> seconds);

}  // namespace host
