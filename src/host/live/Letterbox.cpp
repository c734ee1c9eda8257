#include "host/live/Letterbox.h"

#include <algorithm>

namespace host {

namespace {
constexpr int kScreenWidth = 640;
constexpr int kScreenHeight = 480;
}  // namespace

int largestFittingScale(int areaWidth, int areaHeight) {
    constexpr int kLargestScale = 16;
    return std::clamp(std::min(areaWidth / kScreenWidth, areaHeight / kScreenHeight), 1, kLargestScale);
}

PictureRect fitPicture(int windowWidth, int windowHeight) {
    windowWidth = std::max(windowWidth, 1);
    windowHeight = std::max(windowHeight, 1);
    PictureRect rect;
    const int scale = std::min(windowWidth / kScreenWidth, windowHeight / kScreenHeight);
    if (scale >= 1) {
        rect.width = kScreenWidth * scale;
        rect.height = kScreenHeight * scale;
    } else if (windowWidth * kScreenHeight <= windowHeight * kScreenWidth) {
        rect.width = windowWidth;
        rect.height = std::max(1, windowWidth * kScreenHeight / kScreenWidth);
    } else {
        rect.height = windowHeight;
        rect.width = std::max(1, windowHeight * kScreenWidth / kScreenHeight);
    }
    rect.x = (windowWidth - rect.width) / 2;
    rect.y = (windowHeight - rect.height) / 2;
    return rect;
}

ScreenPoint windowToScreen(const PictureRect& picture, int windowX, int windowY) {
    const auto toScreen = [](int offset, int size, int screenSize) {
        const long long scaled = static_cast<long long>(offset) * screenSize / size;
        return static_cast<std::int16_t>(std::clamp<long long>(scaled, 0, screenSize - 1));
    };
    // Points left of or above the picture would round towards zero: clamp first.
    return ScreenPoint{toScreen(std::max(windowX - picture.x, 0), picture.width, kScreenWidth),
                       toScreen(std::max(windowY - picture.y, 0), picture.height, kScreenHeight)};
}

}  // namespace host
