#include "app/Commands.h"
#include "app/Program.h"
#include "app/ViewTable.h"
#include "app/WindowDrag.h"
#include "views/ViewBase.h"

namespace app {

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
    default:
        if (const ViewKind* kind = viewKindOf(command)) openView(*kind);
        break;
    }
}

void Program::openView(const ViewKind& kind) {
    if (currentView_ == &kind) return;
    CurrentView.reset();  // the old view goes before the new one is made
    paused = false;
    makeView(kind);
    stopped = !kind.startsRunning;
    toolbar().press(kind.startsRunning ? CmdRun : CmdStop);
}

}  // namespace app
