#pragma once
#include "host/Options.h"

namespace machine {
class Machine;
}

namespace host {

// The tuner on the machine, with the watchers the options ask for: --log writes every frame,
// --record every analysed block. A log or recording that cannot be written is reported on
// standard error once; the tuner runs on.
void runTuner(machine::Machine& machine, const HostOptions& options);

}  // namespace host
