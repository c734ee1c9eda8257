#include "app/Commands.h"
#include "app/Program.h"
#include "app/WindowDrag.h"
#include "views/OscillogramView.h"
#include "views/PitchView.h"
#include "views/SpectrumView.h"

namespace app {

template <class View>
bool Program::viewIs() const {
    return dynamic_cast<const View*>(CurrentView.get()) != nullptr;
}

// Only the oscillogram shows the raw block.
bool Program::oscillogramOpen() const { return viewIs<views::OscillogramView>(); }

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
    const bool alreadyOpen = command == CmdPitchView      ? viewIs<views::PitchView>()
                             : command == CmdSpectrumView ? viewIs<views::SpectrumView>()
                                                          : viewIs<views::OscillogramView>();
    if (alreadyOpen) return;
    CurrentView.reset();  // the old view goes before the new one is made
    paused = false;
    if (command == CmdPitchView) {
        CurrentView = makePitchView();
        stopped = true;
        toolbar().press(CmdStop);
        return;
    }
    CurrentView = command == CmdSpectrumView ? makeSpectrumView() : makeOscillogramView();
    stopped = false;
    toolbar().press(CmdRun);
}

}  // namespace app
