#pragma once
#include <cstdint>

namespace host {

// Where the 640x480 picture sits in a window of any size: the largest whole multiple of the
// picture that fits, centred, with black bars around it; a window smaller than the picture
// shows it shrunk to fit.
struct PictureRect {
    int x = 0;
    int y = 0;
    int width = 640;
    int height = 480;
    bool operator==(const PictureRect&) const = default;
};

PictureRect fitPicture(int windowWidth, int windowHeight);

// The largest whole scale, 1 to 16, at which the 640x480 picture fits an area of the display;
// 1 when not even that fits.
int largestFittingScale(int areaWidth, int areaHeight);

struct ScreenPoint {
    std::int16_t x = 0;
    std::int16_t y = 0;
    bool operator==(const ScreenPoint&) const = default;
};

// A window position as a screen pixel, held to the screen's edges for points on the bars.
ScreenPoint windowToScreen(const PictureRect& picture, int windowX, int windowY);

}  // namespace host
