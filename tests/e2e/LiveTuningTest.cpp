// The live tuner as a user runs it: its real window in an X server, clicked with xdotool, and
// the default capture device of a private sound server into which a tone is played. Skipped
// when the servers or tools are missing, unless KORAVEL_REQUIRE_LIVE is set or
// CI=true.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/LiveRun.h"

namespace e2e {
namespace {

// pacerMsec: the latency of another recorder of the same sound server (0: none), which sets how
// often the server hands over sound to every recorder.
void tunesATonePlayedIntoTheSoundServer(int pacerMsec) {
    if (!liveToolsThere({"Xvfb", "xdpyinfo", "xdotool", "import", "pulseaudio", "pactl", "pacat", "paplay", "sox"}))
        return;
    WorkDir dir;  // default settings: the rate is measured against the timer ticks at start-up
    ASSERT_EQ(runLiveScript(dir, "live_tuning.sh", {}, "KORAVEL_PACER_MSEC=" + std::to_string(pacerMsec) + " "), 0)
        << dir.read("script.log");
    EXPECT_EQ(numberIn(dir, "live.code"), 0) << "Esc ends the live run: " << dir.read("live.out");

    // The tone was heard and named, in tune: the rate is measured on the card's own clock against
    // the timer's ticks at their own machine times, however busy the machine is, so every reading
    // is within a cent of 440 Hz (0.25 Hz).
    // A block that holds the tone's start or end is part silence and reads what it reads.
    const std::vector<LogLine> frames = loggedFrames(dir);
    int tuned = 0;
    for (std::size_t i = 1; i + 1 < frames.size(); ++i) {
        const LogLine& f = frames[i];
        if (f.note != 58 || f.range != "ok" || frames[i - 1].note != 58 || frames[i + 1].note != 58) continue;
        EXPECT_EQ(f.name, "A4");
        EXPECT_NEAR(f.cents, 0, 1) << "frame " << f.frame;
        EXPECT_NEAR(1200.0 * std::log2(f.frequency / 440.0), 0.0, 1.0) << "frame " << f.frame;
        ++tuned;
    }
    EXPECT_GE(tuned, 10) << dir.read("frames.log");

    std::string error;
    const auto window = host::readPng(dir.file("window.png"), &error);
    ASSERT_TRUE(window) << error;
    ASSERT_EQ(window->width, 2u * kScreenWidth);
    ASSERT_EQ(window->height, 2u * kScreenHeight);
    const Screen shown = screenOfWindow(*window);
    const WindowPlace w;
    EXPECT_EQ(buttonDown(shown, w, Button::Run), true) << "the click reached the run button";
    EXPECT_EQ(buttonDown(shown, w, Button::Stop), false);
    EXPECT_GT(shown.count(w.viewPanel(), 10), 10) << "the pitch view records the tone";
    EXPECT_GT(shown.count(w.frequencyDisplay(), 4), 20) << "the read-out shows a frequency";
}

TEST(LiveTuning, TheWindowClickedToRunTunesATonePlayedIntoTheSoundServer) { tunesATonePlayedIntoTheSoundServer(10); }

// The server hands over sound only as often as the tuner's own buffer asks (about 25 ms), and the
// capture stream opens just before the rate is measured: the measurement still holds.
TEST(LiveTuning, TheRateHoldsWhenTheSoundServerHandsOverSoundInLargerSteps) { tunesATonePlayedIntoTheSoundServer(0); }

}  // namespace
}  // namespace e2e
