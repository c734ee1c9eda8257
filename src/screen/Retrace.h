#pragma once

namespace machine {
class Pc;
}

namespace screen {

// Returns at the start of the next vertical retrace; a retrace already under way is let pass.
// Each turn of the wait is a poll point, so the machine's time moves on while it waits.
void WaitRetrace(machine::Pc& machine);

}  // namespace screen
