#include <string>
#include <string_view>

#include "app/Commands.h"
#include "app/Program.h"
#include "views/PitchView.h"

namespace app {

namespace {
bool names(std::string_view argument, std::string_view kind) {
    return argument.find(kind) != std::string_view::npos;
}
}  // namespace

void Program::openInitialView(std::string_view fileArgument) {
    // The kinds are told by their extensions anywhere in the argument, in this order and with
    // this case. A data file is shown once, paused.
    const std::string fileName(fileArgument);
    if (names(fileArgument, ".osc")) {
        CurrentView = makeOscillogramView();
        CurrentView->Load(fileName);
        CurrentView->Update();
        showPausedFile(CmdOscillogramView);
        return;
    }
    if (names(fileArgument, ".spc")) {
        CurrentView = makeSpectrumView();
        CurrentView->Load(fileName);
        frame.gain = 1024.0;  // the scale the file's amplitudes were taken at
        CurrentView->Update();
        showPausedFile(CmdSpectrumView);
        return;
    }
    if (names(fileArgument, ".ptc")) {
        CurrentView = makePitchView();
        CurrentView->Load(fileName);
        // The notes are replayed through the view; its records get the replay's own ticks.
        CurrentView->count = 0;
        for (std::size_t i = 0; i < loadedNotes.count; ++i) {
            PitchResult.note = loadedNotes.notes[i];
            PitchResult.outOfRange = loadedNotes.notes[i] == 0;
            CurrentView->Update();
        }
        showPausedFile(CmdPitchView);
        return;
    }
    CurrentView = makePitchView();  // live; the run state keeps its start: stop, not paused
}

void Program::showPausedFile(std::uint16_t viewCommand) {
    stopped = true;
    paused = true;
    toolbar().press(CmdPause);
    toolbar().press(viewCommand);
}

}  // namespace app
