#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "host/Png.h"

namespace host {
namespace {

namespace fs = std::filesystem;

bool haveProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Rows of the moving square the test pattern steps once a second: it differs by the moment.
bool inHeartbeatRows(unsigned y) { return y >= 400 && y < 416; }

TEST(XServer, TheWindowShowsTheSamePictureAsTheHeadlessSnapshot) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("import")) {
        if (std::getenv("KORAVEL_REQUIRE_X") == nullptr) GTEST_SKIP() << "Xvfb, xdotool or import missing";
        FAIL() << "Xvfb, xdotool and ImageMagick's import are required";
    }
    const fs::path script = fs::path(KORAVEL_TEST_DATA_DIR) / ".." / "host" / "xvfb_screenshot.sh";
    const fs::path out = fs::temp_directory_path() / "koravel_xserver_test";
    const std::string command =
        "\"" + script.string() + "\" \"" + KORAVEL_BINARY + "\" \"" + out.string() + "\"";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;

    std::ifstream codeFile(out / "live.code");
    int liveCode = -1;
    codeFile >> liveCode;
    EXPECT_EQ(liveCode, 0);

    std::string error;
    const auto window = readPng((out / "window.png").string(), &error);
    ASSERT_TRUE(window) << error;
    const auto headless = readPng((out / "headless.png").string(), &error);
    ASSERT_TRUE(headless) << error;
    // The default scale is 2: every screen pixel is a 2x2 block of the window.
    ASSERT_EQ(window->width, 1280u);
    ASSERT_EQ(window->height, 960u);
    ASSERT_EQ(headless->width, 640u);
    ASSERT_EQ(headless->height, 480u);

    int differing = 0;
    for (unsigned y = 0; y < 960; ++y) {
        if (inHeartbeatRows(y / 2)) continue;
        for (unsigned x = 0; x < 1280; ++x) {
            const std::size_t w = (std::size_t{y} * 1280 + x) * 3;
            const std::size_t h = (std::size_t{y / 2} * 640 + x / 2) * 3;
            for (int c = 0; c < 3; ++c) {
                if (window->rgb[w + c] != headless->rgb[h + c]) {
                    if (differing++ < 5) ADD_FAILURE() << "window pixel " << x << "," << y << " differs";
                    break;
                }
            }
        }
    }
    EXPECT_EQ(differing, 0);
}

}  // namespace
}  // namespace host
