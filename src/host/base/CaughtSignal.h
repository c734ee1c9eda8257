#pragma once

namespace host {

// The first signal caught since the run's signal watch began (run/SignalWatch), or 0: kept here,
// below the outputs and the sources, so that a wait of theirs (an open of a FIFO, for one) can
// end on it as the run does. Safe to call from a signal handler.
int caughtSignal();
void noteCaughtSignal(int signal);
// Forgets a signal caught before, for the next run.
void forgetCaughtSignal();

}  // namespace host
