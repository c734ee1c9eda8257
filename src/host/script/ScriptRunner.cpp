/*
 * Turns a script's events into callbacks on the machine's schedule, so input arrives by machine
 * time, not host time. Event times become nanoseconds, and an action becomes callbacks that move
 * the mouse, set a button, push key codes or call a host action. Callbacks copy their event data
 * but hold the machine by reference, so it must outlive them.
 */
#include "host/script/ScriptRunner.h"

#include <cmath>

#include "machine/KeyCodes.h"
#include "machine/Machine.h"

namespace host {

namespace {
constexpr int kLeft = 0;
constexpr int kRight = 1;

void moveAndPress(machine::Machine& m, const ScriptEvent& e, int button, bool down) {
    m.mouse().hostMove(static_cast<std::int16_t>(e.x), static_cast<std::int16_t>(e.y));
    m.mouse().hostButton(button, down);
}
}  // namespace

machine::Nanos ScriptRunner::machineTime(double seconds) {
    // Rounds, since truncating could lose a nanosecond to floating-point error. The latest script
    // time, 1e8 seconds, gives 1e17, well inside 64 bits.
    return static_cast<machine::Nanos>(std::llround(seconds * 1e9));
}

void ScriptRunner::schedule(machine::Machine& machine, const std::vector<ScriptEvent>& events, const Actions& actions) {
    using Action = ScriptEvent::Action;
    machine::Machine& m = machine;
    for (const ScriptEvent& e : events) {
        const machine::Nanos at = machineTime(e.at);
        switch (e.action) {
        case Action::Click:
        case Action::RightClick: {
            const int button = e.action == Action::Click ? kLeft : kRight;
            m.schedule(at, [&m, e, button] { moveAndPress(m, e, button, true); });
            m.schedule(at + kClickHold, [&m, e, button] { moveAndPress(m, e, button, false); });
            break;
        }
        case Action::Press:
            m.schedule(at, [&m, e] { moveAndPress(m, e, kLeft, true); });
            break;
        case Action::Release:
            m.schedule(at, [&m, e] { moveAndPress(m, e, kLeft, false); });
            break;
        case Action::Move:
            m.schedule(at,
                       [&m, e] { m.mouse().hostMove(static_cast<std::int16_t>(e.x), static_cast<std::int16_t>(e.y)); });
            break;
        case Action::Key:
            m.schedule(at, [&m, code = e.keyCode] { m.bios().pushKey(code); });
            break;
        case Action::Type: {
            // Typing does not delay later events: "abc" at 2 s is pushed at 2.00, 2.05 and 2.10 s,
            // and a click at 2.07 s falls between.
            machine::Nanos t = at;
            for (const char c : e.text) {
                const std::uint16_t code = machine::keyCodeForChar(c);
                m.schedule(t, [&m, code] { m.bios().pushKey(code); });
                t += kTypingInterval;
            }
            break;
        }
        case Action::Snapshot:
            // Without a snapshot action the event is dropped, as calling an empty std::function
            // throws.
            if (actions.snapshot) {
                m.schedule(at, [snapshot = actions.snapshot, path = e.text] { snapshot(path); });
            }
            break;
        case Action::Quit:
            if (actions.quit) m.schedule(at, actions.quit);
            break;
        }
    }
}

}  // namespace host
