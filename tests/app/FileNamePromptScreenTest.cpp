#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/FileNamePrompt.h"
#include "app/LineEditor.h"
#include "app/ShellRig.h"
#include "views/Layout.h"

namespace {

using shell_test::Picture;

// The prompt on a main window at its start-up place: the box at (328, 330)-(435, 346).
class FileNamePromptScreen : public shell_test::ShellRig {
protected:
    static constexpr int kX = 328;
    static constexpr int kY = 330;

    void SetUp() override {
        ShellRig::SetUp();
        paintMarks(kX - 4, kY - 4, kX + 111, kY + 20);
    }

    // Keys the user types while the prompt waits, and the screen seen just before the last.
    void typeLater(std::vector<std::uint16_t> keyCodes) {
        later(50 * machine::kMillisecond, [this, keyCodes] {
            for (std::size_t i = 0; i + 1 < keyCodes.size(); ++i) {
                machine.bios().pushKey(keyCodes[i]);
            }
            later(50 * machine::kMillisecond, [this, keyCodes] {
                during = picture();
                cursorShownDuring = mouse.cursorOnScreen();
                machine.bios().pushKey(keyCodes.back());
            });
        });
    }

    static int count(const Picture& p, int x1, int y1, int x2, int y2, int colour) {
        int n = 0;
        for (int y = y1; y <= y2; ++y) {
            for (int x = x1; x <= x2; ++x) {
                n += p.at(x, y) == colour ? 1 : 0;
            }
        }
        return n;
    }

    void expectBoxGoneAndSurroundingsKept(const Picture& after) {
        EXPECT_EQ(count(after, kX, kY, kX + 107, kY + 16, 6), 108 * 17);
        for (int x = kX - 4; x <= kX + 111; ++x) {
            EXPECT_EQ(after.at(x, kY - 1), markAt(x, kY - 1));
            EXPECT_EQ(after.at(x, kY + 17), markAt(x, kY + 17));
        }
    }

    platform::Rect mainRect = views::MainRectAtStart;
    app::FileNamePrompt prompt{kit, mainRect};
    std::optional<Picture> during;
    bool cursorShownDuring = true;
};

TEST_F(FileNamePromptScreen, StandsOnTheFrameAndFollowsTheMainWindow) {
    EXPECT_EQ(prompt.boxX(), kX);
    EXPECT_EQ(prompt.boxY(), kY);
    mainRect.move(-100, 20);
    EXPECT_EQ(prompt.boxX(), kX - 100);
    EXPECT_EQ(prompt.boxY(), kY + 20);
}

TEST_F(FileNamePromptScreen, EnterConfirmsNonameAndTheBoxIsRemoved) {
    startMouse(380, 338);
    typeLater({app::keys::Enter});
    std::string name = "old";
    EXPECT_TRUE(prompt.askFileName(name, "spc"));
    EXPECT_EQ(name, "noname");
    ASSERT_TRUE(during.has_value());

    // Sunken by one pixel: shadow colour on the top and left ring, light on the bottom and right.
    EXPECT_EQ(during->at(kX + 50, kY), 8);
    EXPECT_EQ(during->at(kX, kY + 8), 8);
    EXPECT_EQ(during->at(kX + 50, kY + 16), 15);
    EXPECT_EQ(during->at(kX + 107, kY + 8), 15);
    // The name in colour 5 in the field, the extension after the point, the two-line cursor
    // in colour 15 under the first character.
    EXPECT_GT(count(*during, kX + 6, kY + 4, kX + 6 + 47, kY + 11, 5), 40);
    EXPECT_GT(count(*during, kX + 6 + 72, kY + 4, kX + 6 + 95, kY + 11, 5), 15);
    EXPECT_EQ(count(*during, kX + 6, kY + 13, kX + 13, kY + 14, 15), 16);
    // The mouse cursor is off the screen meanwhile and back afterwards.
    EXPECT_FALSE(cursorShownDuring);
    EXPECT_TRUE(mouse.cursorOnScreen());
    EXPECT_EQ(mouse.cursorLevel(), 0);
    mouse.HideCursor();
    expectBoxGoneAndSurroundingsKept(picture());
}

TEST_F(FileNamePromptScreen, TheInsertCursorIsOneLineThick) {
    typeLater({app::keys::Ins, app::keys::Enter});
    std::string name;
    EXPECT_TRUE(prompt.askFileName(name, "osc"));
    ASSERT_TRUE(during.has_value());
    EXPECT_EQ(count(*during, kX + 6, kY + 13, kX + 13, kY + 13, 15), 8);
    EXPECT_EQ(count(*during, kX + 6, kY + 14, kX + 13, kY + 15, 15), 0);
}

TEST_F(FileNamePromptScreen, EscCancels) {
    typeLater({0x1E61, app::keys::Esc});
    std::string name;
    EXPECT_FALSE(prompt.askFileName(name, "osc"));
    EXPECT_EQ(name, "aoname");
    expectBoxGoneAndSurroundingsKept(picture());
}

TEST_F(FileNamePromptScreen, TypedNameReplacesNoname) {
    // t a k e 1 over "noname", then the leftover "e" deleted.
    typeLater({0x1474, 0x1E61, 0x256B, 0x1265, 0x0231, app::keys::Del, app::keys::Enter});
    std::string name;
    EXPECT_TRUE(prompt.askFileName(name, "ptc"));
    EXPECT_EQ(name, "take1");
}

TEST_F(FileNamePromptScreen, OnlyChangedCharactersAreRedrawn) {
    // The field as the editor leaves it equals the field drawn afresh with the final text.
    typeLater({0x1E61, 0x1E61, app::keys::Home, app::keys::Enter});
    std::string name;
    EXPECT_TRUE(prompt.askFileName(name, "ptc"));
    EXPECT_EQ(name, "aaname");
    ASSERT_TRUE(during.has_value());
    const Picture edited = *during;

    typeLater({app::keys::Enter});
    std::string fresh = "aaname";
    primitives.DrawBevelBox(kX, kY, kX + 107, kY + 16, -1, 0, 0, 6, 0);
    primitives.DrawShadowText(kX + 6, kY + 4, 0, 5, "        .ptc");
    EXPECT_TRUE(prompt.editLine(fresh, 8, 8, kX + 6, kY + 4));
    ASSERT_TRUE(during.has_value());
    for (int y = kY; y <= kY + 16; ++y) {
        for (int x = kX; x <= kX + 107; ++x) {
            ASSERT_EQ(during->at(x, y), edited.at(x, y)) << x << "," << y;
        }
    }
}

TEST_F(FileNamePromptScreen, WriteErrorStaysAboutTwoSecondsInColourFour) {
    std::optional<Picture> shown;
    later(machine::kSecond, [this, &shown] { shown = picture(); });
    const std::uint32_t start = machine.bios().ticks();
    prompt.showWriteError();
    const std::uint32_t elapsed = machine.bios().ticks() - start;
    EXPECT_GE(elapsed, 36u);
    EXPECT_LE(elapsed, 37u);
    ASSERT_TRUE(shown.has_value());
    EXPECT_GT(count(*shown, kX + 6, kY + 4, kX + 6 + 87, kY + 11, 4), 60);
    EXPECT_EQ(shown->at(kX + 50, kY), 8);
    expectBoxGoneAndSurroundingsKept(picture());
}

}  // namespace
