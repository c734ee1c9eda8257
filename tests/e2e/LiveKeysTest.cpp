// The live program's keys as a desktop user types them: its real window in an X server, keys
// sent with xdotool through SDL's keyboard and text input. Skipped when the servers or tools
// are missing, unless KORAVEL_REQUIRE_LIVE is set or CI=true.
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

Screen windowShot(const WorkDir& dir, const std::string& name) {
    std::string error;
    const auto window = host::readPng(dir.file(name), &error);
    if (!window || window->width != 2u * kScreenWidth || window->height != 2u * kScreenHeight) {
        ADD_FAILURE() << name << ": " << error << " (not the window at scale 2)";
        return Screen(
            host::RgbImage{kScreenWidth, kScreenHeight, std::vector<std::uint8_t>(kScreenWidth * kScreenHeight * 3)});
    }
    return screenOfWindow(*window);
}

TEST(LiveKeys, SpaceRunsTwoOpensTheSpectrumAndCtrlQQuits) {
    for (const char* tool : {"Xvfb", "xdpyinfo", "xdotool", "import", "pulseaudio", "pactl"}) {
        if (haveProgram(tool)) continue;
        if (!test::serversRequired("KORAVEL_REQUIRE_LIVE")) GTEST_SKIP() << tool << " is missing";
        FAIL() << tool << " is missing (scripts/setup.sh --test installs it)";
    }
    WorkDir dir;
    const fs::path script = fs::path(KORAVEL_TEST_DATA_DIR) / ".." / "e2e" / "live_keys.sh";
    const std::string command = "timeout 120 " + shellQuoted(script.string()) + " " + shellQuoted(KORAVEL_BINARY) +
                                " " + shellQuoted(dir.path().string()) + " >" + shellQuoted(dir.file("script.log")) +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("script.log");
    int exitCode = -1;
    std::ifstream(dir.file("live.code")) >> exitCode;
    EXPECT_EQ(exitCode, 0) << "Ctrl+Q ends the live run: " << dir.read("live.out");
    int quitMs = -1;
    std::ifstream(dir.file("quit.ms")) >> quitMs;
    // The run was given 30 s; the key ends it in a pass or two.
    EXPECT_GE(quitMs, 0);
    EXPECT_LT(quitMs, 3000) << "Ctrl+Q did not end the run";

    const WindowPlace w;
    const Screen afterSpace = windowShot(dir, "space.png");
    EXPECT_EQ(buttonDown(afterSpace, w, Button::Run), true) << "Space ran the pitch view";
    EXPECT_EQ(buttonDown(afterSpace, w, Button::Stop), false);
    EXPECT_EQ(buttonDown(afterSpace, w, Button::Pitch), true);
    const Screen afterTwo = windowShot(dir, "window.png");
    EXPECT_EQ(buttonDown(afterTwo, w, Button::Spectrum), true) << "2 opened the spectrum";
    EXPECT_EQ(buttonDown(afterTwo, w, Button::Pitch), false);
}

}  // namespace
}  // namespace e2e
