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

}  // namespace
}  // namespace host
