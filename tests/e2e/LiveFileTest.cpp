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

#include "e2e/LiveRun.h"

namespace e2e {
namespace {

TEST(LiveFile, TheFileIsDrawnAsItPlaysAndTheTitleSaysWhenItHasEnded) {
    if (!liveToolsThere({"Xvfb", "xdpyinfo", "xdotool", "import", "pulseaudio", "pactl", "sox"})) return;
    WorkDir dir;
    ASSERT_EQ(runLiveScript(dir, "live_file.sh"), 0) << dir.read("script.log");
    EXPECT_EQ(numberIn(dir, "live.code"), 0) << "Esc ends the live run: " << dir.read("live.out");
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
