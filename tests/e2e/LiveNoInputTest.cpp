// A capture device that cannot be opened shows on the screen, not only on standard error: the
// live program with its sound server unreachable, beside one on silence, in a real (virtual) X
// server. Skipped when the servers or tools are missing, unless KORAVEL_REQUIRE_LIVE is set or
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

std::string firstLine(const WorkDir& dir, const std::string& name) {
    std::string line;
    std::getline(std::ifstream(dir.file(name)), line);
    return line;
}

TEST(LiveNoInput, AnUnreachableSoundServerShowsInTheTitlesAndTheView) {
    for (const char* tool : {"Xvfb", "xdpyinfo", "xdotool", "import", "pulseaudio", "pactl"}) {
        if (haveProgram(tool)) continue;
        if (!test::serversRequired("KORAVEL_REQUIRE_LIVE")) GTEST_SKIP() << tool << " is missing";
        FAIL() << tool << " is missing (scripts/setup.sh --test installs it)";
    }
    WorkDir dir;
    const fs::path script = fs::path(KORAVEL_TEST_DATA_DIR) / ".." / "e2e" / "live_no_input.sh";
    const std::string command = "timeout 120 " + shellQuoted(script.string()) + " " + shellQuoted(KORAVEL_BINARY) +
                                " " + shellQuoted(dir.path().string()) + " >" + shellQuoted(dir.file("script.log")) +
                                " 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << dir.read("script.log");
    EXPECT_EQ(firstLine(dir, "none.title"), "Koravel - no sound input");
    EXPECT_EQ(firstLine(dir, "silence.title"), "Koravel");

    const Screen none = windowShot(dir, "none.png");
    const Screen silence = windowShot(dir, "silence.png");
    const WindowPlace w;
    // The program's title bar and two lines at the top of the view, in the read-out's colours;
    // the rest of the main window as on silence.
    const Box title{w.x + 7, w.y + 7, w.x + 437, w.y + 19};
    const Box lines{w.x + 64, w.y + 44, w.x + 422, w.y + 64};
    EXPECT_GT(none.differences(title, silence), 100) << "the title bar";
    EXPECT_GT(none.count(lines, 4), 300) << "the device and the reason";
    EXPECT_EQ(silence.count(lines, 4), 0);
    int outside = 0;
    for (int y = w.main().y1; y <= w.main().y2; ++y)
        for (int x = w.main().x1; x <= w.main().x2; ++x)
            if (!title.holds(x, y) && !lines.holds(x, y) && !none.samePixel(x, y, silence, x, y)) ++outside;
    EXPECT_EQ(outside, 0);
    EXPECT_NE(dir.read("none.err").find("audio capture from the default device failed"), std::string::npos)
        << dir.read("none.err");
}

}  // namespace
}  // namespace e2e
