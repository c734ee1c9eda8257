#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// One timed input of a headless run.
// The latest machine time a script or --seconds may name, about three years: far inside the
// machine's 64-bit nanosecond clock, so no time a run adds to it can overflow.
inline constexpr double kLatestSeconds = 1e8;
// A script larger than this is no script: the reader refuses it rather than read for ever.
inline constexpr std::size_t kLargestScript = 16u << 20;

struct ScriptEvent {
    enum class Action {
        Click,       // left button pressed and released at x, y
        RightClick,  // right button pressed and released at x, y
        Press,       // left button pressed at x, y
        Move,        // mouse moved to x, y
        Release,     // left button released at x, y
        Key,         // one key: keyCode
        Type,        // the characters of text, one key each
        Snapshot,    // the screen written to the PNG file text
        Quit,        // as if Esc had been pressed
    };

    double at = 0.0;  // machine seconds from the start of the run
    Action action = Action::Quit;
    int x = 0;                  // 0..639
    int y = 0;                  // 0..479
    std::uint16_t keyCode = 0;  // BIOS code: scan code << 8 | character
    std::string text;
    int line = 0;  // where it stands in the script

    bool operator==(const ScriptEvent&) const = default;
};

// A script read in full, or the first fault in it as one line "NAME:LINE: reason".
struct ScriptParse {
    std::vector<ScriptEvent> events;
    std::string error;

    bool ok() const { return error.empty(); }
};

// Lines of "at TIME ACTION ARGUMENTS"; '#' starts a comment, blank lines are ignored, times
// never go back. name is what error lines call the script.
ScriptParse parseScript(std::string_view text, const std::string& name);
ScriptParse loadScript(const std::string& path);

// The BIOS code of a key as a script names it: Esc, Enter, Backspace, Tab, Space, Left, Right,
// Up, Down, Home, End, Ins, Del, Ctrl+Left, Ctrl+Right, Ctrl+ and a letter (any case), or one
// printable character.
std::optional<std::uint16_t> keyCodeForName(std::string_view name);

}  // namespace host
