#pragma once
#include <functional>
#include <string>
#include <vector>

#include "host/script/Script.h"
#include "machine/Clock.h"

namespace machine {
class Machine;
}

namespace host {

// Puts the timed inputs of a script on the machine's schedule, so each reaches the mouse
// driver or the keyboard buffer at its machine time, at the program's next poll point.
class ScriptRunner {
public:
    // How long a scripted click holds the button, and the time between typed characters: as
    // quick as a person, slow enough that the 15-key buffer never overflows.
    static constexpr machine::Nanos kClickHold = 20 * machine::kMillisecond;
    static constexpr machine::Nanos kTypingInterval = 50 * machine::kMillisecond;

    struct Actions {
        std::function<void()> quit;                        // as if Esc had been pressed
        std::function<void(const std::string&)> snapshot;  // write the screen to a file
    };

    static machine::Nanos machineTime(double seconds);

    // Schedules every event; times are counted from the machine's start.
    static void schedule(machine::Machine& machine, const std::vector<ScriptEvent>& events, const Actions& actions);
};

}  // namespace host
