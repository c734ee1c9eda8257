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
    // this case. The spectrum and oscillogram files have no view yet: until they do, such a file
    // starts the live pitch view, as does a pitch file until its reader is there.
    if (names(fileArgument, ".osc")) {
        CurrentView = makePitchView();
        return;
    }
    if (names(fileArgument, ".spc")) {
        CurrentView = makePitchView();
        return;
    }
    if (names(fileArgument, ".ptc")) {
        CurrentView = makePitchView();
        return;
    }
    CurrentView = makePitchView();  // live; the run state keeps its start: stop, not paused
}

}  // namespace app
