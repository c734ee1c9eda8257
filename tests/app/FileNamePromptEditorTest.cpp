#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <string>

#include "app/LineEditor.h"
#include "machine/KeyCodes.h"

namespace {

using namespace machine::keys;

// BIOS codes of the typed characters used below.
constexpr std::uint16_t kA = 0x1E61;
constexpr std::uint16_t kX = 0x2D78;
constexpr std::uint16_t kY = 0x1579;
constexpr std::uint16_t kZ = 0x2C7A;
constexpr std::uint16_t kBlank = 0x3920;
constexpr std::uint16_t kPoint = 0x342E;
constexpr std::uint16_t kColon = 0x273A;
constexpr std::uint16_t kPlus = 0x0D2B;
constexpr std::uint16_t kTilde = 0x297E;
constexpr std::uint16_t kCtrlBackspace = 0x0E7F;  // character 127
constexpr std::uint16_t kAltNumpadA = 0x0061;     // no scan code

struct Outcome {
    std::string text;
    int cursor;
    bool insert;
    bool done;
    bool result;
};

// The editor on the name the prompt starts from, each key in its own pass.
Outcome edit(std::initializer_list<std::uint16_t> keysPressed, std::string start = "noname") {
    std::string text = std::move(start);
    app::LineEditor editor(text, 8, 8);
    for (const std::uint16_t key : keysPressed) {
        editor.beginPass();
        if (editor.done()) {
            break;
        }
        editor.press(key);
    }
    editor.beginPass();
    return {text, editor.cursor(), editor.insertMode(), editor.done(), editor.result()};
}

TEST(FileNamePromptEditor, EnterOnTheUntouchedFieldConfirmsNoname) {
    const Outcome o = edit({kEnter});
    EXPECT_EQ(o.text, "noname");
    EXPECT_TRUE(o.done);
    EXPECT_TRUE(o.result);
}

TEST(FileNamePromptEditor, EnterOnAnEmptyFieldIsIgnoredAndEscCancels) {
    const Outcome deleted = edit({kDel, kDel, kDel, kDel, kDel, kDel, kEnter});
    EXPECT_EQ(deleted.text, "");
    EXPECT_FALSE(deleted.done);
    const Outcome cancelled = edit({kDel, kDel, kDel, kDel, kDel, kDel, kEnter, kEsc});
    EXPECT_TRUE(cancelled.done);
    EXPECT_FALSE(cancelled.result);
}

TEST(FileNamePromptEditor, TypingOverwritesUntilInsertIsOn) {
    EXPECT_EQ(edit({kA}).text, "aoname");
    EXPECT_EQ(edit({kIns, kA}).text, "anoname");
    EXPECT_TRUE(edit({kIns}).insert);
    EXPECT_FALSE(edit({kIns, kIns}).insert);
}

TEST(FileNamePromptEditor, InsertingIntoAFullFieldDropsTheLastCharacter) {
    const Outcome o = edit({kIns, kX}, "abcdefgh");
    EXPECT_EQ(o.text, "xabcdefg");
    EXPECT_EQ(o.cursor, 2);
}

TEST(FileNamePromptEditor, OnlyFileNameCharactersCanBeTyped) {
    EXPECT_EQ(edit({kBlank, kPoint, kColon, kPlus, kAltNumpadA}).text, "noname");
    EXPECT_EQ(edit({kBlank, kPoint, kColon}).cursor, 1);
    EXPECT_EQ(edit({kTilde}).text, "~oname");
    EXPECT_EQ(edit({kCtrlBackspace}).text, "\x7Foname");
    for (const char c : std::string("~`!@#$%^&()_-{}'09azAZ\x7F")) {
        EXPECT_TRUE(app::isFileNameCharacter(c)) << c;
    }
    for (const char c : std::string(" .,:;*?\\/+<>|\"=[]\t\r")) {
        EXPECT_FALSE(app::isFileNameCharacter(c)) << c;
    }
}

TEST(FileNamePromptEditor, TheCursorNeverGoesBeyondTheEighthPosition) {
    const Outcome typed = edit({kEnd, kX, kY, kZ});
    EXPECT_EQ(typed.text, "nonamexz");
    EXPECT_EQ(typed.cursor, 8);
    EXPECT_EQ(edit({kEnd, kX, kY, kRight, kEnd, kCtrlRight}).cursor, 8);
    EXPECT_EQ(edit({kX, kY, kX, kY, kX, kY, kX, kY, kX}, "").cursor, 8);
}

TEST(FileNamePromptEditor, MovingAndDeleting) {
    struct Case {
        std::initializer_list<std::uint16_t> keys;
        const char* text;
        int cursor;
    };
    const Case cases[] = {
        {{kBackspace}, "noname", 1},
        {{kRight, kRight, kBackspace}, "nname", 2},
        {{kEnd, kBackspace}, "nonam", 6},
        {{kLeft}, "noname", 1},
        {{kEnd}, "noname", 7},
        {{kEnd, kRight}, "noname", 7},  // no further than one past the text
        {{kRight, kRight, kRight, kRight, kRight, kRight, kRight}, "noname", 7},
        {{kEnd, kLeft, kLeft, kHome}, "noname", 1},
        {{kEnd, kDel}, "noname", 7},  // nothing at the cursor
        {{kRight, kDel}, "nname", 2},
        {{kCtrlRight}, "noname", 7},
        {{kEnd, kCtrlLeft}, "noname", 1},
        {{kHome, kCtrlLeft}, "noname", 1},
        {{kEnd, kCtrlRight}, "noname", 7},  // nothing at the cursor to pass
    };
    for (const Case& c : cases) {
        const Outcome o = edit(c.keys);
        EXPECT_EQ(o.text, c.text);
        EXPECT_EQ(o.cursor, c.cursor) << c.text;
        EXPECT_FALSE(o.done);
    }
}

TEST(FileNamePromptEditor, WordMovesStopAtBlanksInAGivenText) {
    EXPECT_EQ(edit({kCtrlRight}, "ab cd").cursor, 3);
    EXPECT_EQ(edit({kEnd, kCtrlLeft}, "ab cd").cursor, 3);
    EXPECT_EQ(edit({kEnd, kCtrlLeft, kCtrlLeft}, "ab cd").cursor, 1);
}

TEST(FileNamePromptEditor, PadRight) {
    EXPECT_EQ(app::padRight("abc", 8), "abc     ");
    EXPECT_EQ(app::padRight("abcdefgh", 8), "abcdefgh");
    EXPECT_EQ(app::padRight("abcdefghij", 8), "abcdefghij");
    EXPECT_EQ(app::padRight("", 2), "  ");
}

}  // namespace
