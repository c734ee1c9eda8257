#pragma once

namespace app {

class Toolbar;

// The program's eight buttons, 19x19, in their order: run, stop (down), pause, save, pitch view
// (down), spectrum view, oscillogram view, quit.
void addProgramButtons(Toolbar& toolbar);

}  // namespace app
