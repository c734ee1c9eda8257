#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "LiveRequirement.h"
#include "host/run/Png.h"

namespace host {
namespace {

namespace fs = std::filesystem;

bool haveProgram(const char* name) {
    return std::system(("command -v " + std::string(name) + " >/dev/null 2>&1").c_str()) == 0;
}

// Both runs take their rate from the card (the harness turns calibration off), but the live
// picture is taken at another moment than the headless one, which may move a few pixels. A
// fault in scaling, placement or colour shows on thousands.
constexpr int kToleratedDifferences = 300;  // of 307200 screen pixels

TEST(XServer, TheWindowShowsTheSamePictureAsTheHeadlessSnapshot) {
    if (!haveProgram("Xvfb") || !haveProgram("xdotool") || !haveProgram("import")) {
        if (!test::serversRequired("KORAVEL_REQUIRE_X")) GTEST_SKIP() << "Xvfb, xdotool or import missing";
        FAIL() << "Xvfb, xdotool and ImageMagick's import are required";
    }
    const fs::path script = fs::path(KORAVEL_TEST_DATA_DIR) / ".." / "host" / "xvfb_screenshot.sh";
    const fs::path out = fs::temp_directory_path() / "koravel_xserver_test";
    const std::string command = "\"" + script.string() + "\" \"" + KORAVEL_BINARY + "\" \"" + out.string() + "\"";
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
    int unevenBlocks = 0;
    const auto windowPixel = [&](unsigned x, unsigned y) {
        const std::size_t i = (std::size_t{y} * 1280 + x) * 3;
        return std::array<std::uint8_t, 3>{window->rgb[i], window->rgb[i + 1], window->rgb[i + 2]};
    };
    for (unsigned y = 0; y < 480; ++y) {
        for (unsigned x = 0; x < 640; ++x) {
            const auto shown = windowPixel(2 * x, 2 * y);
            if (shown != windowPixel(2 * x + 1, 2 * y) || shown != windowPixel(2 * x, 2 * y + 1) ||
                shown != windowPixel(2 * x + 1, 2 * y + 1)) {
                ++unevenBlocks;
            }
            const std::size_t h = (std::size_t{y} * 640 + x) * 3;
            const std::array<std::uint8_t, 3> snapped{headless->rgb[h], headless->rgb[h + 1], headless->rgb[h + 2]};
            if (shown != snapped) ++differing;
        }
    }
    EXPECT_EQ(unevenBlocks, 0) << "every screen pixel is a solid 2x2 block";
    EXPECT_LE(differing, kToleratedDifferences);
}

}  // namespace
}  // namespace host
