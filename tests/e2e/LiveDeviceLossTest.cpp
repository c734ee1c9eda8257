// The live tuner when its capture device goes away: the private sound server it records from is
// stopped in the middle of a run (tests/e2e/live_device_loss.sh). The window answers as usual
// meanwhile, one line says the device is lost, and once the server is back and a tone is played
// again, the tuner hears it. Skipped when the servers or tools are missing, unless
// KORAVEL_REQUIRE_LIVE is set or CI=true.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"
#include "e2e/LiveRun.h"

namespace e2e {
namespace {

const std::string kLost = "koravel: audio capture from the default device lost: the device stopped; trying again";
const std::string kBack = "koravel: audio capture from the default device is back";

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (const char c : text) {
        if (c != '\n') {
            line += c;
            continue;
        }
        lines.push_back(line);
        line.clear();
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

int count(const std::vector<std::string>& lines, const std::string& wanted) {
    int n = 0;
    for (const std::string& line : lines) n += line == wanted;
    return n;
}

const std::vector<std::string> kTools = {"Xvfb",  "xdpyinfo", "xdotool", "pulseaudio", "pactl",
                                         "pacat", "paplay",   "sox",     "import"};

// A tool the live test needs that is not there, or empty.
std::string missingTool() {
    for (const std::string& tool : kTools)
        if (!haveProgram(tool)) return tool;
    return {};
}

// The device as the window showed it just before Esc: the window's title, and the colour-4
// pixels of the two lines at the top of the view that name the device and the reason.
struct DeviceShown {
    std::string title;
    int linePixels = -1;
};
DeviceShown shownBeforeEsc(const WorkDir& dir) {
    DeviceShown shown;
    std::getline(std::ifstream(dir.file("title.txt")), shown.title);
    std::string error;
    const auto window = host::readPng(dir.file("end.png"), &error);
    EXPECT_TRUE(window) << error;
    if (!window || window->width != 2u * kScreenWidth || window->height != 2u * kScreenHeight) return shown;
    const WindowPlace w;
    shown.linePixels = screenOfWindow(*window).count({w.x + 64, w.y + 44, w.x + 422, w.y + 64}, 4);
    return shown;
}

bool skipWithoutServers() { return !missingTool().empty() && !test::serversRequired("KORAVEL_REQUIRE_LIVE"); }

// Runs the script into dir; false, with the failure said, when it could not.
bool runLoss(const WorkDir& dir, const std::string& mode, const std::string& driver) {
    if (const std::string tool = missingTool(); !tool.empty()) {
        ADD_FAILURE() << tool << " is missing (scripts/setup.sh --test installs it)";
        return false;
    }
    const int status = runLiveScript(dir, "live_device_loss.sh", {mode, driver});
    EXPECT_EQ(status, 0) << dir.read("script.log");
    return status == 0;
}

TEST(LiveDeviceLoss, EscEndsTheProgramAsUsualWhileTheSoundServerIsGone) {
    if (skipWithoutServers()) GTEST_SKIP() << missingTool() << " is missing";
    WorkDir dir;
    ASSERT_TRUE(runLoss(dir, "away", "pulseaudio"));
    EXPECT_EQ(numberIn(dir, "live.code"), 0) << dir.read("live.err");
    // The program answers Esc in the pass after the key, which still shows its frame: the rest of
    // the block under way and one more, about 0.15 s with the key where the script puts it. A
    // block waiting for sound that does not come took a second. The bound leaves room for a busy
    // machine (the key's way through the X server, the exit chain) and still tells the two apart.
    const int escMs = numberIn(dir, "esc.ms");
    EXPECT_GE(escMs, 0);
    EXPECT_LE(escMs, 500) << "Esc to the window's end, in ms";
    EXPECT_EQ(linesOf(dir.read("live.err")), std::vector<std::string>{kLost});
    // The window says so too, for as long as the device is away.
    const DeviceShown shown = shownBeforeEsc(dir);
    EXPECT_EQ(shown.title, "Koravel - no sound input");
    EXPECT_GT(shown.linePixels, 300) << "the view names the device and the reason";

    // While the server was gone the blocks came on the card's crystal, about 0.1 s apart.
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 40u);
    for (std::size_t i = frames.size() - 25; i + 1 < frames.size(); ++i)
        EXPECT_LT(frames[i + 1].machine - frames[i].machine, 0.15) << "frame " << frames[i].frame;
}

// A sound server stopped with SIGSTOP (there, but answering nothing) is a lost device as one that
// is gone, and the end does not wait for it: the process ends, on Esc or on SIGINT, while the
// server is still stopped.
void aFrozenServerHoldsUpNoEnd(const std::string& mode, int exitCode) {
    WorkDir dir;
    ASSERT_TRUE(runLoss(dir, mode, "pulseaudio"));
    EXPECT_EQ(numberIn(dir, "live.code"), exitCode) << dir.read("live.err");
    EXPECT_EQ(linesOf(dir.read("live.err")), std::vector<std::string>{kLost});
    // The script gives the process 5 s to end before it lets the server go on.
    const int exitMs = numberIn(dir, "exit.ms");
    EXPECT_GE(exitMs, 0);
    EXPECT_LE(exitMs, 3000) << "the end's start to the process's end, in ms";
    const std::vector<LogLine> frames = loggedFrames(dir);
    ASSERT_GE(frames.size(), 40u);
    for (std::size_t i = frames.size() - 15; i + 1 < frames.size(); ++i)
        EXPECT_LT(frames[i + 1].machine - frames[i].machine, 0.15) << "frame " << frames[i].frame;
}

TEST(LiveDeviceLoss, ASoundServerThatStopsAnsweringIsLostAndHoldsUpNoEnd) {
    if (skipWithoutServers()) GTEST_SKIP() << missingTool() << " is missing";
    aFrozenServerHoldsUpNoEnd("frozen", 0);
}

TEST(LiveDeviceLoss, NorDoesItHoldUpTheEndOfASignal) {
    if (skipWithoutServers()) GTEST_SKIP() << missingTool() << " is missing";
    aFrozenServerHoldsUpNoEnd("frozen-int", 128 + SIGINT);
}

// Frames that name the note A4 (MIDI 69) with a run of frames without one before them.
int tunedAfterAGap(const std::vector<LogLine>& frames) {
    int silent = 0;
    int tuned = 0;
    for (const LogLine& f : frames) {
        if (f.midi == "-")
            ++silent;
        else if (silent >= 10 && f.name == "A4")
            ++tuned;
    }
    return tuned;
}

TEST(LiveDeviceLoss, WhenTheSoundServerIsBackTheTunerHearsTheToneAgain) {
    if (skipWithoutServers()) GTEST_SKIP() << missingTool() << " is missing";
    WorkDir dir;
    ASSERT_TRUE(runLoss(dir, "back", "pulseaudio"));
    EXPECT_EQ(numberIn(dir, "live.code"), 0) << dir.read("live.err");
    EXPECT_EQ(linesOf(dir.read("live.err")), (std::vector<std::string>{kLost, kBack}));
    // Once sound flows again the window says nothing of the loss.
    const DeviceShown shown = shownBeforeEsc(dir);
    EXPECT_EQ(shown.title, "Koravel");
    EXPECT_EQ(shown.linePixels, 0);
    const std::vector<LogLine> frames = loggedFrames(dir);
    EXPECT_GE(tunedAfterAGap(frames), 10) << dir.read("frames.log");
    // No block waited for sound: none took much longer than its 0.1 s.
    for (std::size_t i = 2; i + 1 < frames.size(); ++i)
        EXPECT_LT(frames[i + 1].machine - frames[i].machine, 0.25) << "frame " << frames[i].frame;
}

// Through ALSA and its PulseAudio plugin, which prints "Connection refused" at every attempt to
// connect while the server is gone: none of those lines is shown.
TEST(LiveDeviceLoss, TheSoundLibrarysOwnLinesOfEveryRetryAreNotShown) {
    if (skipWithoutServers()) GTEST_SKIP() << missingTool() << " is missing";
    WorkDir dir;
    ASSERT_TRUE(runLoss(dir, "back", "alsa"));
    EXPECT_EQ(numberIn(dir, "live.code"), 0) << dir.read("live.err");
    const std::vector<std::string> lines = linesOf(dir.read("live.err"));
    EXPECT_EQ(count(lines, kLost), 1) << dir.read("live.err");
    EXPECT_EQ(count(lines, kBack), 1) << dir.read("live.err");
    for (const std::string& line : lines) EXPECT_EQ(line.find("Connection refused"), std::string::npos) << line;
    EXPECT_GE(tunedAfterAGap(loggedFrames(dir)), 10) << dir.read("frames.log");
}

}  // namespace
}  // namespace e2e
