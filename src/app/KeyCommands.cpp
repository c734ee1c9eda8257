/*
 * Maps a BIOS key code to a toolbar command by its low byte alone, so one character gives the same
 * command whatever its scan code, and only Space depends on whether the view runs.
 */
#include "app/KeyCommands.h"

#include "app/Commands.h"

namespace app {

namespace {
// The characters Ctrl+S and Ctrl+Q type.
constexpr char kCtrlS = 0x13;
constexpr char kCtrlQ = 0x11;
}  // namespace

std::uint16_t commandOfKey(std::uint16_t keyCode, bool viewRuns) noexcept {
    switch (static_cast<char>(keyCode & 0xFF)) {
    case ' ':
        return viewRuns ? CmdPause : CmdRun;
    case 's':
    case 'S':
    case kCtrlS:
        return CmdSave;
    case '1':
        return CmdPitchView;
    case '2':
        return CmdSpectrumView;
    case '3':
        return CmdOscillogramView;
    case 'q':
    case 'Q':
    case kCtrlQ:
        return CmdQuit;
    default:
        return 0;
    }
}

}  // namespace app
