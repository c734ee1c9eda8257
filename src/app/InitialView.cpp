#include <iterator>
#include <string>
#include <string_view>

#include "app/Commands.h"
#include "app/Program.h"
#include "app/ViewTable.h"

namespace app {

namespace {
bool names(std::string_view argument, std::string_view extension) {
    return argument.find(extension) != std::string_view::npos;
}
}  // namespace

void Program::openInitialView(std::string_view fileArgument) {
    // A data file is told by its view's extension anywhere in the argument, with this case; an
    // argument that holds several is taken by the view last in the table. A data file is shown
    // once, paused.
    for (auto kind = std::rbegin(ViewKinds); kind != std::rend(ViewKinds); ++kind) {
        if (!names(fileArgument, kind->extension)) continue;
        makeView(*kind);
        CurrentView->Load(std::string(fileArgument));
        kind->showLoaded(*this);
        showPausedFile(kind->command);
        return;
    }
    makeView(startingView());  // live; the run state keeps its start: stop, not paused
    if (runsAtStart) {
        stopped = false;
        toolbar().press(CmdRun);
    }
}

void Program::showPausedFile(std::uint16_t viewCommand) {
    stopped = true;
    paused = true;
    toolbar().press(CmdPause);
    toolbar().press(viewCommand);
}

}  // namespace app
