#include "app/ProgramButtons.h"

#include "app/Commands.h"
#include "app/ToolIcons.h"
#include "app/Toolbar.h"

namespace app {

namespace {

constexpr int kButtonSide = 19;

struct ButtonPlace {
    int x;
    uint16_t command;
    bool down;
    const ToolIcon* icon;
};

}  // namespace

void addProgramButtons(Toolbar& toolbar) {
    // Two-pixel gaps inside a group, wider ones between groups.
    const ButtonPlace places[] = {
        {0, CmdRun, false, &PlayIcon},
        {21, CmdStop, true, &SquareIcon},
        {42, CmdPause, false, &TwoBarsIcon},
        {71, CmdSave, false, &CircleIcon},
        {214, CmdPitchView, true, &NoteIcon},
        {235, CmdSpectrumView, false, &BarGraphIcon},
        {256, CmdOscillogramView, false, &WaveIcon},
        {287, CmdQuit, false, &EjectIcon},
    };
    for (const ButtonPlace& p : places)
        toolbar.addButton(p.x, 0, kButtonSide, kButtonSide, p.command, p.down, nullptr, p.icon);
}

}  // namespace app
