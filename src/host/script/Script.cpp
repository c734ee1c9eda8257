/*
 * Parses scripts of timed actions, one "at TIME ACTION" per line, into events in time order.
 * loadScript reads the file under a size limit and hands its text to parseScript, which cuts it
 * into lines; readLine checks the time and action, and readArguments the rest. Each helper returns
 * its fault as text, and parseScript puts the name and line number before it. The first fault ends
 * the parse and leaves no events.
 */
#include "host/script/Script.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>

#include "machine/KeyCodes.h"

namespace host {
namespace {

// The range messages in readArguments spell out 639 and 479, so a change here has to be made there
// too.
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;

// One word of a script and what it stands for.
template <typename Value>
struct Named {
    std::string_view name;
    Value value;
};

// The array size must match the entries: a larger one would leave entries with an empty name,
// which an empty key name would then match.
constexpr std::array<Named<std::uint16_t>, 19> kNamedKeys{{
    {"esc", machine::keys::kEsc},
    {"escape", machine::keys::kEsc},
    {"enter", machine::keys::kEnter},
    {"return", machine::keys::kEnter},
    {"backspace", machine::keys::kBackspace},
    {"tab", machine::keys::kTab},
    {"space", machine::keyCodeForChar(' ')},
    {"left", machine::keys::kLeft},
    {"right", machine::keys::kRight},
    {"up", machine::keys::kUp},
    {"down", machine::keys::kDown},
    {"home", machine::keys::kHome},
    {"end", machine::keys::kEnd},
    {"ins", machine::keys::kIns},
    {"insert", machine::keys::kIns},
    {"del", machine::keys::kDel},
    {"delete", machine::keys::kDel},
    {"ctrl+left", machine::keys::kCtrlLeft},
    {"ctrl+right", machine::keys::kCtrlRight},
}};

// Folds only A to Z, whatever the locale, and compares all other characters exactly.
bool sameLetters(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char p, char q) {
               const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
               return lower(p) == lower(q);
           });
}

// Includes the carriage return, so lines ending in CR LF parse alike. The line feed is missing
// because parseScript has already split on it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Splits off the first word of s; s keeps the rest.
std::string_view nextWord(std::string_view& s) {
    // From "at 2.5 key Enter" this returns "at" and leaves "2.5 key Enter". With nothing left it
    // returns an empty word, which callers take as a missing argument. Both views point into the
    // caller's text.
    s = trim(s);
    std::size_t end = 0;
    while (end < s.size() && !isBlank(s[end])) ++end;
    const auto word = s.substr(0, end);
    s = trim(s.substr(end));
    return word;
}

std::string quote(std::string_view s) {
    std::string quoted;
    quoted.reserve(s.size() + 2);
    quoted.append(1, '"').append(s).append(1, '"');
    return quoted;
}

std::optional<double> parseTime(std::string_view text) {
    double value = 0.0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // The number must fill the whole word, so "1.5s" is refused. from_chars also accepts "inf" and
    // "nan", hence the isfinite test.
    if (text.empty() || ec != std::errc() || ptr != end || !std::isfinite(value) || value < 0.0 ||
        value > kLatestSeconds)
        return std::nullopt;
    return value;
}

std::optional<int> parseCoordinate(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // "12.5" stops at the point and is refused, as is a number too large for int. A negative one
    // passes, so that the caller can say it is off the screen.
    if (text.empty() || ec != std::errc() || ptr != end) return std::nullopt;
    return value;
}

constexpr std::array<Named<ScriptEvent::Action>, 9> kActions{{
    {"click", ScriptEvent::Action::Click},
    {"right-click", ScriptEvent::Action::RightClick},
    {"press", ScriptEvent::Action::Press},
    {"move", ScriptEvent::Action::Move},
    {"release", ScriptEvent::Action::Release},
    {"key", ScriptEvent::Action::Key},
    {"type", ScriptEvent::Action::Type},
    {"snapshot", ScriptEvent::Action::Snapshot},
    {"quit", ScriptEvent::Action::Quit},
}};

// Reads the arguments of one action into event; returns the fault, or an empty text.
std::string readArguments(std::string_view actionName, std::string_view rest, ScriptEvent& event) {
    using Action = ScriptEvent::Action;
    switch (event.action) {
    case Action::Click:
    case Action::RightClick:
    case Action::Press:
    case Action::Move:
    case Action::Release: {
        const auto xText = nextWord(rest);
        const auto yText = nextWord(rest);
        const auto x = parseCoordinate(xText);
        const auto y = parseCoordinate(yText);
        // Both words are read before this test, so a missing number, a malformed one and a surplus
        // word all get the same message with an example.
        if (!x || !y || !rest.empty())
            return std::string(actionName) + " needs X Y, as in \"" + std::string(actionName) + " 305 335\"";
        if (*x < 0 || *x >= kScreenWidth) return "x " + std::to_string(*x) + " is off the screen (0 to 639)";
        if (*y < 0 || *y >= kScreenHeight) return "y " + std::to_string(*y) + " is off the screen (0 to 479)";
        event.x = *x;
        event.y = *y;
        return {};
    }
    case Action::Key: {
        const auto name = nextWord(rest);
        if (name.empty()) return "key needs a key name, as in \"key Enter\"";
        if (!rest.empty()) return "key takes one key name, found " + quote(rest) + " after it";
        const auto code = keyCodeForName(name);
        if (!code) return "unknown key " + quote(name);
        event.keyCode = *code;
        return {};
    }
    case Action::Type:
        if (rest.empty()) return "type needs the text to type";
        // Checked for every character now, so an untypable one is a fault of the script rather
        // than a surprise halfway through the run.
        for (const char c : rest)
            if (machine::keyCodeForChar(c) == 0) return "no key types the character " + quote(std::string_view(&c, 1));
        // The text is the whole rest of the line: inner spaces stay, those at the ends are already
        // trimmed. It is copied, since the event outlives the buffer that the views point into.
        event.text = std::string(rest);
        return {};
    case Action::Snapshot:
        if (rest.empty()) return "snapshot needs a file name";
        event.text = std::string(rest);
        return {};
    case Action::Quit:
        if (!rest.empty()) return "quit takes nothing after it, found " + quote(rest);
        return {};
    }
    return "unknown action " + quote(actionName);
}

// Reads one line that holds something; returns the fault, or an empty text.
std::string readLine(std::string_view content, std::optional<double> previous, ScriptEvent& event) {
    const auto at = nextWord(content);
    if (at != "at") return "expected \"at TIME ACTION\", found " + quote(at);
    const auto timeText = nextWord(content);
    if (timeText.empty()) return "\"at\" needs a time in machine seconds and an action";
    const auto time = parseTime(timeText);
    if (!time) return "bad time " + quote(timeText) + ": expected machine seconds from 0 to 100000000";
    // Equal times are allowed and keep their order in the script: 2.0 may follow 2.0, but 1.5 may
    // not.
    if (previous && *time < *previous) {
        std::ostringstream reason;
        // The stream prints a previous time of 2.5 as 2.5, where std::to_string would give
        // 2.500000.
        reason << "time " << timeText << " goes back before " << *previous;
        return reason.str();
    }
    event.at = *time;
    const auto actionName = nextWord(content);
    if (actionName.empty()) return "\"at " + std::string(timeText) + "\" needs an action";
    // Action names must match exactly, unlike key names, where case is ignored.
    const auto known =
        std::find_if(kActions.begin(), kActions.end(), [&](const auto& a) { return a.name == actionName; });
    if (known == kActions.end()) return "unknown action " + quote(actionName);
    event.action = known->value;
    return readArguments(actionName, content, event);
}

}  // namespace

// Tries the named keys first, then a single character, then Ctrl with a letter. Case is ignored
// for names and for Ctrl, but a single character is looked up as written, so "a" and "A" are
// separate lookups.
std::optional<std::uint16_t> keyCodeForName(std::string_view name) {
    for (const auto& key : kNamedKeys)
        if (sameLetters(name, key.name)) return key.value;
    if (name.size() == 1 && name[0] != ' ') {
        const auto code = machine::keyCodeForChar(name[0]);
        if (code != 0) return code;
    }
    // Ctrl+letter types its control character (Ctrl+A is 01h), as the live keyboard sends it.
    constexpr std::string_view kCtrl = "ctrl+";
    if (name.size() == kCtrl.size() + 1 && sameLetters(name.substr(0, kCtrl.size()), kCtrl)) {
        // Setting bit 0x20 turns A to Z into lower case, and no character other than a letter
        // lands between a and z. For "Ctrl+C" the low byte becomes 3, with the letter's scan code
        // in the high byte.
        const char letter = static_cast<char>(name.back() | 0x20);
        if (letter >= 'a' && letter <= 'z')
            return static_cast<std::uint16_t>(machine::scanCodeForChar(letter) << 8 | (letter - 'a' + 1));
    }
    return std::nullopt;
}

ScriptParse parseScript(std::string_view text, const std::string& name) {
    ScriptParse result;
    std::optional<double> previous;
    int lineNumber = 0;
    // Empty text still gets one pass, which finds a blank line and yields no events and no error.
    // A line feed at the very end does not start another line.
    while (!text.empty() || lineNumber == 0) {
        ++lineNumber;
        const auto newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        text = newline == std::string_view::npos ? std::string_view() : text.substr(newline + 1);
        // A # starts a comment wherever it stands, also within the text of a type action or a file
        // name. When there is none, find returns npos and substr keeps the whole line.
        line = trim(line.substr(0, line.find('#')));
        if (line.empty()) continue;
        ScriptEvent event;
        event.line = lineNumber;
        const std::string fault = readLine(line, previous, event);
        if (!fault.empty()) {
            // Events parsed before the fault are dropped, so a caller never gets half a script.
            result.events.clear();
            result.error = name + ":" + std::to_string(lineNumber) + ": " + fault;
            return result;
        }
        previous = event.at;
        result.events.push_back(std::move(event));
    }
    return result;
}

ScriptParse loadScript(const std::string& path) {
    ScriptParse result;
    const auto refuse = [&](const std::string& why) {
        result.error = "cannot read script " + quote(path) + ": " + why;
        return result;
    };
    // Only a regular file: /dev/zero or a FIFO would be read for ever.
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) return refuse(std::strerror(errno));
    if (S_ISDIR(status.st_mode)) return refuse(std::strerror(EISDIR));
    if (!S_ISREG(status.st_mode)) return refuse("not a regular file");
    if (static_cast<std::size_t>(status.st_size) > kLargestScript) return refuse("larger than 16 MB");
    std::ifstream in(path, std::ios::binary);
    if (!in) return refuse(std::strerror(errno));
    // One byte more than the limit is asked for, so a file that grew after the stat call is still
    // noticed as too large instead of being cut short.
    std::string content(kLargestScript + 1, '\0');
    in.read(content.data(), static_cast<std::streamsize>(content.size()));
    // A shorter file ends the read early; gcount tells how many bytes really came, and the padding
    // after them is cut off.
    content.resize(static_cast<std::size_t>(in.gcount()));
    if (content.size() > kLargestScript) return refuse("larger than 16 MB");
    return parseScript(content, path);
}

}  // namespace host
