#pragma once

namespace machine {
class Machine;
}

namespace host {

// A small program for the hosts' tests: enters the 640x480 16-colour mode, draws a test pattern
// through the VGA registers, shows the machine is alive (a square that steps once a second with
// the BIOS clock, a marker that follows the mouse) and waits for Esc.
void runTestPattern(machine::Machine& machine);

}  // namespace host
