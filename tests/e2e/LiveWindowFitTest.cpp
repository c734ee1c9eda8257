// The live window on a display smaller than the window at scale 2 (1024x768, a private X
// server of that size): without --scale it takes the largest whole scale that fits; --scale
// still wins. Skipped when the servers or tools are missing, unless KORAVEL_REQUIRE_LIVE is set
// or CI=true.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "e2e/LiveRun.h"

namespace e2e {
namespace {

// xdotool's --shell lines (X=.., Y=.., WIDTH=.., HEIGHT=..) as numbers.
std::map<std::string, int> geometry(const WorkDir& dir, const std::string& name) {
    std::map<std::string, int> values;
    std::ifstream file(dir.file(name));
    for (std::string line; std::getline(file, line);) {
        const std::size_t equals = line.find('=');
        if (equals == std::string::npos || line.substr(0, equals) == "WINDOW" || line.substr(0, equals) == "SCREEN")
            continue;
        values[line.substr(0, equals)] = std::atoi(line.c_str() + equals + 1);
    }
    return values;
}

TEST(LiveWindowFit, TheWindowFitsASmallDisplayUnlessAScaleIsGiven) {
    if (!liveToolsThere({"Xvfb", "xdpyinfo", "xdotool", "pulseaudio", "pactl"})) return;
    WorkDir dir;
    ASSERT_EQ(runLiveScript(dir, "live_fit.sh"), 0) << dir.read("script.log");

    const auto fit = geometry(dir, "fit.txt");
    EXPECT_EQ(fit.at("WIDTH"), 640) << dir.read("fit.txt");
    EXPECT_EQ(fit.at("HEIGHT"), 480);
    // Whole on the display.
    EXPECT_GE(fit.at("X"), 0);
    EXPECT_GE(fit.at("Y"), 0);
    EXPECT_LE(fit.at("X") + fit.at("WIDTH"), 1024);
    EXPECT_LE(fit.at("Y") + fit.at("HEIGHT"), 768);

    const auto given = geometry(dir, "scale2.txt");
    EXPECT_EQ(given.at("WIDTH"), 1280) << dir.read("scale2.txt");
    EXPECT_EQ(given.at("HEIGHT"), 960);
}

}  // namespace
}  // namespace e2e
