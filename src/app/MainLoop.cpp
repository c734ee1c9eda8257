#include "app/Commands.h"
#include "app/KeyCommands.h"
#include "app/Program.h"
#include "machine/KeyCodes.h"

namespace app {

namespace {
constexpr std::uint8_t kLeftButtonOnly = 1;
}

void Program::fetchEvent(platform::Event& event) {
    mouse.GetEvent(event);
    if (event.kind == platform::EvMouseDown && event.buttons == kLeftButtonOnly) {
        // Where the mouse is now, not where the press was: the press may have waited a while.
        const platform::MousePoint at = mouse.MousePos();
        std::uint16_t command = 0;
        if (mouse.MouseInRect(TitleRect())) {
            command = CmdDrag;
        } else {
            command = toolbar().hitTest(at.x, at.y);
            if (command != 0) toolbar().press(command);
        }
        if (command != 0) {
            event.kind = platform::EvCommand;
            event.command = command;
        }
    } else if (event.keyCode == machine::keys::kEsc) {
        event.kind = platform::EvCommand;
        event.command = CmdQuit;
    } else if (event.kind == platform::EvKeyDown) {
        // A key stands for its button: the button goes down as under a click.
        const std::uint16_t command = commandOfKey(event.keyCode, !stopped && !paused);
        if (command != 0) {
            toolbar().press(command);
            event.kind = platform::EvCommand;
            event.command = command;
        }
    }
}

bool Program::mainLoopPass() {
    platform::Event event;
    fetchEvent(event);
    if (event.kind == platform::EvCommand) executeCommand(event.command);
    mouse.ClearEvent(event);
    // The pass that brought the quit command still shows its frame.
    if (!paused) frameCycle();
    return !quitting;
}

void Program::runMainLoop() {
    // Fetching an event is a poll point, so a paused loop still lets the machine move on.
    while (mainLoopPass()) {}
}

}  // namespace app
