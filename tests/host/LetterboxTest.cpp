#include "host/live/Letterbox.h"

#include <gtest/gtest.h>

namespace host {
namespace {

struct FitCase {
    int windowWidth, windowHeight;
    PictureRect expected;
};

TEST(Letterbox, PictureTakesTheLargestWholeScaleCentred) {
    const FitCase cases[] = {
        {640, 480, {0, 0, 640, 480}},      {1280, 960, {0, 0, 1280, 960}},
        {1300, 1000, {10, 20, 1280, 960}}, {2000, 960, {360, 0, 1280, 960}},  // wide window: bars left and right
        {1279, 959, {319, 239, 640, 480}},                                    // just short of 2x: back to 1x
        {320, 480, {0, 120, 320, 240}},  // narrower than the picture: shrunk to fit
        {640, 240, {160, 0, 320, 240}},
    };
    for (const FitCase& c : cases) {
        EXPECT_EQ(fitPicture(c.windowWidth, c.windowHeight), c.expected) << c.windowWidth << "x" << c.windowHeight;
    }
}

TEST(Letterbox, WindowPointsMapToScreenPixelsAndBarsClampToTheEdge) {
    const PictureRect picture{10, 20, 1280, 960};
    EXPECT_EQ(windowToScreen(picture, 10, 20), (ScreenPoint{0, 0}));
    EXPECT_EQ(windowToScreen(picture, 11, 21), (ScreenPoint{0, 0}));
    EXPECT_EQ(windowToScreen(picture, 12, 22), (ScreenPoint{1, 1}));
    EXPECT_EQ(windowToScreen(picture, 10 + 1279, 20 + 959), (ScreenPoint{639, 479}));
    EXPECT_EQ(windowToScreen(picture, 0, 0), (ScreenPoint{0, 0}));
    EXPECT_EQ(windowToScreen(picture, 5000, 5000), (ScreenPoint{639, 479}));
    EXPECT_EQ(windowToScreen(picture, 10 + 610, 20 + 670), (ScreenPoint{305, 335}));
}

// The window's scale without --scale: the largest whole one that fits the display's usable
// area, 1 at least, 16 at most.
TEST(LargestFittingScale, TheLargestWholeScaleThatFits) {
    struct Case {
        int width, height, scale;
    };
    for (const Case& c : {Case{1024, 768, 1}, Case{1366, 768, 1}, Case{1280, 960, 2}, Case{1920, 1080, 2},
                          Case{1920, 1440, 3}, Case{2560, 1440, 3}, Case{3840, 2160, 4}, Case{640, 480, 1},
                          Case{800, 400, 1}, Case{0, 0, 1}, Case{20000, 20000, 16}}) {
        EXPECT_EQ(largestFittingScale(c.width, c.height), c.scale) << c.width << "x" << c.height;
    }
}

}  // namespace
}  // namespace host
