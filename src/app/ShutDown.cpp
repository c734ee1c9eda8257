#include "analysis/AnalysisFrame.h"
#include "app/Program.h"

namespace app {

void Program::shutDown() {
    // The clock's tick hook goes first; the card's handler last, in the exit chain.
    if (mouse.MouseActive()) mouse.StopClock();
    analysis::FrameDestroy(frame);
    samples = nullptr;
    palette.RestorePalette();
    videoModeLayer.deactivate();
    library.closeGraph();
    if (mouse.MouseActive()) mouse.DoneMouseKit();
    // The open view is left as it is: it goes with the program.
}

}  // namespace app
