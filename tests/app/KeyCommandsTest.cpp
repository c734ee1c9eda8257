/*
 * Runs a table of key codes through app::commandOfKey, once per row, and compares the command that
 * comes back. Each row also says whether the view runs, which decides what the space bar does.
 */
#include "app/KeyCommands.h"

#include <gtest/gtest.h>

#include "app/Commands.h"
#include "machine/KeyCodes.h"

namespace app_test {
namespace {

struct KeyCase {
    std::uint16_t keyCode;
    bool viewRuns;
    // Zero stands for no command, the answer expected for keys without a button.
    std::uint16_t command;
};

TEST(KeyCommands, EachKeyStandsForItsButton) {
    using machine::keyCodeForChar;
    for (const KeyCase& c : {
             // Space toggles: CmdRun while the view is still, CmdPause while it runs. Letters
             // count in both cases, and the Ctrl codes carry a control character in the low byte,
             // 13h for Ctrl+S.
             KeyCase{keyCodeForChar(' '), false, app::CmdRun}, KeyCase{keyCodeForChar(' '), true, app::CmdPause},
             KeyCase{keyCodeForChar('s'), true, app::CmdSave}, KeyCase{keyCodeForChar('S'), false, app::CmdSave},
             KeyCase{0x1F13, true, app::CmdSave},  // Ctrl+S
             KeyCase{keyCodeForChar('1'), true, app::CmdPitchView},
             KeyCase{keyCodeForChar('2'), false, app::CmdSpectrumView},
             KeyCase{keyCodeForChar('3'), true, app::CmdOscillogramView},
             KeyCase{keyCodeForChar('q'), true, app::CmdQuit}, KeyCase{keyCodeForChar('Q'), false, app::CmdQuit},
             KeyCase{0x1011, true, app::CmdQuit},  // Ctrl+Q
             // Keys with no button, and keys without a character.
             KeyCase{keyCodeForChar('4'), true, 0}, KeyCase{keyCodeForChar('a'), true, 0},
             KeyCase{machine::keys::kEnter, true, 0}, KeyCase{machine::keys::kDel, true, 0},
             KeyCase{machine::keys::kLeft, true, 0}, KeyCase{0x3B00, true, 0},  // F1
         }) {
        EXPECT_EQ(app::commandOfKey(c.keyCode, c.viewRuns), c.command) << std::hex << c.keyCode << " " << c.viewRuns;
    }
}

}  // namespace
}  // namespace app_test
