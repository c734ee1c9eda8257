#pragma once
#include "host/Options.h"

namespace machine {
class Machine;
}

namespace host {

class InputClock;

// The tuner on the machine, with the watchers the options ask for: --log writes every frame with
// the place of its block in the input, --record every analysed block. A log or recording that
// cannot be written is reported on standard error once; the tuner runs on.
void runTuner(machine::Machine& machine, InputClock& input, const HostOptions& options);

}  // namespace host
