// The live program's keys as a desktop user types them: its real window in an X server, keys
// sent with xdotool through SDL's keyboard and text input. Skipped when the servers or tools
// are missing, unless KORAVEL_REQUIRE_LIVE is set or CI=true.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/LiveRun.h"

namespace e2e {
namespace {

TEST(LiveKeys, SpaceRunsTwoOpensTheSpectrumAndCtrlQQuits) {
    if (!liveToolsThere({"Xvfb", "xdpyinfo", "xdotool", "import", "pulseaudio", "pactl"})) return;
    WorkDir dir;
    ASSERT_EQ(runLiveScript(dir, "live_keys.sh"), 0) << dir.read("script.log");
    EXPECT_EQ(numberIn(dir, "live.code"), 0) << "Ctrl+Q ends the live run: " << dir.read("live.out");
    const int quitMs = numberIn(dir, "quit.ms");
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
