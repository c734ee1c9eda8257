// An audio file played in the live window: its real window in an X server, the pitch view
// running from the start so the file's notes are drawn, and the title saying when it has
// ended. Skipped when the servers or tools are missing, unless KORAVEL_REQUIRE_LIVE is set or
// CI=true.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "LiveRequirement.h"
#include "e2e/ScriptedRun.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

bool haveProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

TEST(LiveFile, TheFileIsDrawnAsItPlaysAndTheTitleSaysWhenItHasEnded) {
    for (const char* tool : {"Xvfb", "xdpyinfo", "xdotool", "import", "pulseaudio", "pactl", "sox"}) {
        if (haveProgram(tool)) continue;
        if (!test::serversRequired("KORAVEL_REQUIRE_LIVE")) GTEST_SKIP() << tool << " is missing";
        FAIL() << tool << " is missing (scripts/setup.sh --test installs it)";
    }
    WorkDir dir;
    const fs::path script = fs::path(KORAVEL_TEST_DATA_DIR) / ".." / "e2e" / "live_file.sh";
    const std::string command = "timeout 120 " + shellQuoted(script.string()) + " " + shellQuoted(KORAVEL_BINARY) +
                                " " + shellQuoted(dir.path().string()) + " >" + shellQuoted(dir.file("script.log")) +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("script.log");
    int exitCode = -1;
    std::ifstream(dir.file("live.code")) >> exitCode;
    EXPECT_EQ(exitCode, 0) << "Esc ends the live run: " << dir.read("live.out");
    std::string title;
    std::getline(std::ifstream(dir.file("title.txt")), title);
    EXPECT_EQ(title, "Koravel - tone.wav has ended");

    std::string error;
    const auto window = host::readPng(dir.file("playing.png"), &error);
    ASSERT_TRUE(window) << error;
    ASSERT_EQ(window->width, 2u * kScreenWidth);
    ASSERT_EQ(window->height, 2u * kScreenHeight);
    const Screen shown = screenOfWindow(*window);
    const WindowPlace w;
    EXPECT_EQ(buttonDown(shown, w, Button::Run), true) << "the pitch view runs from the start";
    EXPECT_EQ(buttonDown(shown, w, Button::Stop), false);
    EXPECT_GT(shown.count(w.viewPanel(), 10), 10) << "the pitch view draws the file";
}

}  // namespace
}  // namespace e2e
