#include <gtest/gtest.h>

#include <ostream>

#include <filesystem>
#include <fstream>
#include <string_view>

#include "SoundFileFixtures.h"
#include "host/script/Script.h"
#include "machine/KeyCodes.h"

namespace host {
namespace {

using Action = ScriptEvent::Action;

ScriptEvent event(double at, Action action, int line) {
    ScriptEvent e;
    e.at = at;
    e.action = action;
    e.line = line;
    return e;
}
ScriptEvent pointer(double at, Action action, int x, int y, int line) {
    ScriptEvent e = event(at, action, line);
    e.x = x;
    e.y = y;
    return e;
}
ScriptEvent key(double at, std::uint16_t code, int line) {
    ScriptEvent e = event(at, Action::Key, line);
    e.keyCode = code;
    return e;
}
ScriptEvent withText(double at, Action action, const char* text, int line) {
    ScriptEvent e = event(at, action, line);
    e.text = text;
    return e;
}

TEST(Script, AValidScriptGivesItsEventsInOrder) {
    const char* text =
        "# a demo run\n"
        "\n"
        "at 1.5 click 305 335\n"
        "at 2 key Enter   # confirm\n"
        "at 2.1 type name\n"
        "at 2.1 type two words\r\n"
        "  at 3 press 10 20\n"
        "at 3.2\tmove 639 479\n"
        "at 3.4 release 0 0\n"
        "at 3.5 right-click 100 200\n"
        "at 4 snapshot shot.png\n"
        "at 5 key ctrl+left\n"
        "at 5 key q\n"
        "at 9 quit";
    const ScriptParse parsed = parseScript(text, "demo.txt");
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    const std::vector<ScriptEvent> expected{
        pointer(1.5, Action::Click, 305, 335, 3),
        key(2.0, machine::keys::kEnter, 4),
        withText(2.1, Action::Type, "name", 5),
        withText(2.1, Action::Type, "two words", 6),
        pointer(3.0, Action::Press, 10, 20, 7),
        pointer(3.2, Action::Move, 639, 479, 8),
        pointer(3.4, Action::Release, 0, 0, 9),
        pointer(3.5, Action::RightClick, 100, 200, 10),
        withText(4.0, Action::Snapshot, "shot.png", 11),
        key(5.0, machine::keys::kCtrlLeft, 12),
        key(5.0, 0x1071, 13),
        event(9.0, Action::Quit, 14),
    };
    EXPECT_EQ(parsed.events, expected);
}

TEST(Script, AnEmptyScriptHasNoEvents) {
    for (const char* text : {"", "\n\n", "# nothing\n   \n"}) {
        const ScriptParse parsed = parseScript(text, "empty.txt");
        EXPECT_TRUE(parsed.ok()) << parsed.error;
        EXPECT_TRUE(parsed.events.empty());
    }
}

struct BadLine {
    const char* text;
    const char* error;
};

// Test names stay plain ASCII on one line.
std::ostream& operator<<(std::ostream& out, const BadLine& c) {
    for (const char ch : std::string_view(c.error)) {
        const auto u = static_cast<unsigned char>(ch);
        out << (u >= 0x20 && u < 0x7F && ch != '"' ? ch : '_');
    }
    return out;
}

class ScriptFault : public ::testing::TestWithParam<BadLine> {};

TEST_P(ScriptFault, NamesTheLineAndStopsTheRun) {
    const ScriptParse parsed = parseScript(GetParam().text, "script.txt");
    EXPECT_FALSE(parsed.ok());
    EXPECT_TRUE(parsed.events.empty());
    EXPECT_EQ(parsed.error, GetParam().error);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ScriptFault,
    ::testing::Values(
        BadLine{"at 1 quit\n\nat 2 jump\n", "script.txt:3: unknown action \"jump\""},
        BadLine{"click 1 2", "script.txt:1: expected \"at TIME ACTION\", found \"click\""},
        BadLine{"at", "script.txt:1: \"at\" needs a time in machine seconds and an action"},
        BadLine{"at 1", "script.txt:1: \"at 1\" needs an action"},
        BadLine{"at 1 # quit", "script.txt:1: \"at 1\" needs an action"},
        BadLine{"at soon quit", "script.txt:1: bad time \"soon\": expected machine seconds from 0 to 100000000"},
        BadLine{"at -1 quit", "script.txt:1: bad time \"-1\": expected machine seconds from 0 to 100000000"},
        BadLine{"at nan quit", "script.txt:1: bad time \"nan\": expected machine seconds from 0 to 100000000"},
        BadLine{"at 9.2e9 quit", "script.txt:1: bad time \"9.2e9\": expected machine seconds from 0 to 100000000"},
        BadLine{"at 2 quit\nat 1.5 quit", "script.txt:2: time 1.5 goes back before 2"},
        BadLine{"at 1 click 305", "script.txt:1: click needs X Y, as in \"click 305 335\""},
        BadLine{"at 1 move 1 2 3", "script.txt:1: move needs X Y, as in \"move 305 335\""},
        BadLine{"at 1 press a b", "script.txt:1: press needs X Y, as in \"press 305 335\""},
        BadLine{"at 1 click 640 0", "script.txt:1: x 640 is off the screen (0 to 639)"},
        BadLine{"at 1 release 0 -1", "script.txt:1: y -1 is off the screen (0 to 479)"},
        BadLine{"at 1 right-click 5 480", "script.txt:1: y 480 is off the screen (0 to 479)"},
        BadLine{"at 1 key", "script.txt:1: key needs a key name, as in \"key Enter\""},
        BadLine{"at 1 key Hyper", "script.txt:1: unknown key \"Hyper\""},
        BadLine{"at 1 key Enter Enter", "script.txt:1: key takes one key name, found \"Enter\" after it"},
        BadLine{"at 1 type", "script.txt:1: type needs the text to type"},
        BadLine{"at 1 type caf\xc3\xa9", "script.txt:1: no key types the character \"\xc3\""},
        BadLine{"at 1 snapshot", "script.txt:1: snapshot needs a file name"},
        BadLine{"at 1 quit now", "script.txt:1: quit takes nothing after it, found \"now\""},
        BadLine{"at 1 QUIT", "script.txt:1: unknown action \"QUIT\""}));

struct KeyCase {
    const char* name;
    std::uint16_t code;
};

std::ostream& operator<<(std::ostream& out, const KeyCase& c) { return out << c.name; }

class KeyName : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyName, MapsToItsBiosCode) { EXPECT_EQ(keyCodeForName(GetParam().name), GetParam().code) << GetParam().name; }

INSTANTIATE_TEST_SUITE_P(Table, KeyName,
                         ::testing::Values(KeyCase{"Esc", 0x011B}, KeyCase{"escape", 0x011B}, KeyCase{"Enter", 0x1C0D},
                                           KeyCase{"Backspace", 0x0E08}, KeyCase{"Left", 0x4B00},
                                           KeyCase{"Right", 0x4D00}, KeyCase{"Home", 0x4700}, KeyCase{"End", 0x4F00},
                                           KeyCase{"Ins", 0x5200}, KeyCase{"Del", 0x5300}, KeyCase{"Ctrl+Left", 0x7300},
                                           KeyCase{"CTRL+RIGHT", 0x7400}, KeyCase{"Up", 0x4800},
                                           KeyCase{"Down", 0x5000}, KeyCase{"Space", 0x3920}, KeyCase{"Tab", 0x0F09},
                                           KeyCase{"a", 0x1E61}, KeyCase{"A", 0x1E41}, KeyCase{"7", 0x0837},
                                           KeyCase{".", 0x342E}));

// Ctrl and a letter: the letter's scan code and its control character, as the keyboard sends it.
TEST(Script, CtrlLetterKeyNames) {
    for (const auto& [name, code] : {std::pair{"Ctrl+S", 0x1F13}, std::pair{"ctrl+q", 0x1011},
                                     std::pair{"CTRL+a", 0x1E01}, std::pair{"Ctrl+Z", 0x2C1A}})
        EXPECT_EQ(keyCodeForName(name), code) << name;
    for (const char* name : {"Ctrl+", "Ctrl+1", "Ctrl+ab", "Ctrl+Del", "Ctrl+@"})
        EXPECT_FALSE(keyCodeForName(name)) << name;
}

TEST(Script, UnknownKeyNames) {
    for (const char* name : {"", "Hyper", "ab", "\x01", "F13"}) EXPECT_FALSE(keyCodeForName(name)) << name;
}

TEST(Script, LoadsAFileAndNamesItInFaults) {
    testing::TempDir dir;
    const std::string path = dir.file("run.txt");
    { std::ofstream(path) << "at 0 key Esc\nat 1 fly\n"; }
    EXPECT_EQ(loadScript(path).error, path + ":2: unknown action \"fly\"");
    EXPECT_EQ(loadScript(dir.file("none.txt")).error,
              "cannot read script \"" + dir.file("none.txt") + "\": No such file or directory");
}

// Only a regular file of at most 16 MB is read: an endless one would be read for ever.
TEST(Script, EndlessOrHugeFilesAreRefused) {
    EXPECT_EQ(loadScript("/dev/zero").error, "cannot read script \"/dev/zero\": not a regular file");
    testing::TempDir dir;
    EXPECT_EQ(loadScript(dir.path().string()).error,
              "cannot read script \"" + dir.path().string() + "\": Is a directory");
    const std::string huge = dir.file("huge.txt");
    std::filesystem::resize_file((std::ofstream(huge), huge), kLargestScript + 1);
    EXPECT_EQ(loadScript(huge).error, "cannot read script \"" + huge + "\": larger than 16 MB");
}

}  // namespace
}  // namespace host
