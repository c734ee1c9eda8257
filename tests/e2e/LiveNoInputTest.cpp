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

#include "e2e/LiveRun.h"

namespace e2e {
namespace {

TEST(LiveNoInput, AnUnreachableSoundServerShowsInTheTitlesAndTheView) {
    if (!liveToolsThere({"Xvfb", "xdpyinfo", "xdotool", "import", "pulseaudio", "pactl"})) return;
    WorkDir dir;
    ASSERT_EQ(runLiveScript(dir, "live_no_input.sh"), 0) << dir.read("script.log");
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
