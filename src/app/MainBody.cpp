#include "app/Background.h"
#include "app/Program.h"
#include "views/CentsMeter.h"
#include "views/FrequencyDisplay.h"
#include "views/NoteStaff.h"

namespace app {

void Program::drawMainBody() {
    if (mouse.MouseActive()) mouse.HideCursor();
    fillBackground(library, 0, 0, library.getMaxX(), library.getMaxY());
    if (mouse.MouseActive()) mouse.ShowCursor();

    // The geometry and the toolbar with its buttons; nothing is drawn yet.
    mainWindow.emplace(kit, Settings);
    mouse.setMoveHook(mainWindow->moveHook());
    mainWindow->drawMainWindow([this] {
        createIndicators();
        openInitialView(argument);
    });
}

void Program::createIndicators() {
    // The note staff sets the staff colour every later staff is drawn in, so it comes before
    // any view.
    frequencyDisplay =
        views::makeWindow<views::FrequencyDisplay>(kit, MainRect(), Settings.GreyScale, PitchResult, savedResult);
    centsMeter = views::makeWindow<views::CentsMeter>(kit, MainRect(), Settings.GreyScale, PitchResult);
    noteStaff = views::makeWindow<views::NoteStaff>(kit, MainRect(), PitchResult, savedResult);
}

}  // namespace app
