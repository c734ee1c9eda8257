#include "host/headless/HeadlessHost.h"

#include "machine/Machine.h"

namespace host {

void HeadlessHost::starting(machine::Machine& machine) { watchForEndOfInput(machine, kEndOfInputCheck); }

void HeadlessHost::watchForEndOfInput(machine::Machine& machine, machine::Nanos at) {
    machine.schedule(at, [this, &machine, at] {
        if (source() && source()->ended()) {
            requestEnd();
            return;
        }
        watchForEndOfInput(machine, at + kEndOfInputCheck);
    });
}

}  // namespace host
