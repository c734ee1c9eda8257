#include "app/Commands.h"
#include "app/Program.h"
#include "app/WindowDrag.h"
#include "views/PitchView.h"

namespace app {

template <class View>
bool Program::viewIs() const {
    return dynamic_cast<const View*>(CurrentView.get()) != nullptr;
}

// Only the oscillogram shows the raw block, and there is no oscillogram yet.
bool Program::oscillogramOpen() const { return false; }

void Program::executeCommand(std::uint16_t command) {
    switch (command) {
    case CmdQuit:
        quitting = true;
        break;
    case CmdDrag:
        dragMainWindow(*mainWindow);
        break;
    case CmdRun:
        stopped = false;
        paused = false;
        break;
    case CmdStop:
        CurrentView->Draw();  // clears its trace
        stopped = true;
        paused = false;
        break;
    case CmdPause:
        paused = true;
        break;
    case CmdSave:
        if (!stopped) {
            CurrentView->Save();
            paused = true;
            toolbar().press(CmdPause);
        }
        toolbar().release(CmdSave);
        break;
    case CmdPitchView:
    case CmdSpectrumView:
    case CmdOscillogramView:
        openView(command);
        break;
    default:
        break;
    }
}

void Program::openView(std::uint16_t command) {
    if (command != CmdPitchView) {
        // The spectrum and the oscillogram are not built yet: until then their buttons change
        // nothing, and the button of the open view goes down again.
        toolbar().press(CmdPitchView);
        return;
    }
    if (viewIs<views::PitchView>()) return;
    CurrentView.reset();  // the old view goes before the new one is made
    CurrentView = makePitchView();
    stopped = true;
    paused = false;
    toolbar().press(CmdStop);
}

}  // namespace app
