#include <string>
#include <string_view>

#include "app/Commands.h"
#include "app/Program.h"
#include "app/ViewTable.h"

namespace app {

void Program::openInitialView(std::string_view fileArgument) {
    // A data file is told by its extension anywhere in the argument (views::dataFileKindOf) and
    // is shown once, paused, by the view that reads its kind.
    const ViewKind* kind = viewKindFor(views::dataFileKindOf(fileArgument));
    if (kind == nullptr) {
        makeView(startingView());  // live; the run state keeps its start: stop, not paused
        return;
    }
    makeView(*kind);
    CurrentView->Load(std::string(fileArgument));
    kind->showLoaded(*this);
    showPausedFile(kind->command);
}

void Program::showPausedFile(std::uint16_t viewCommand) {
    stopped = true;
    paused = true;
    toolbar().press(CmdPause);
    toolbar().press(viewCommand);
}

}  // namespace app
