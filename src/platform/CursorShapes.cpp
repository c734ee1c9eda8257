#include "platform/CursorShapes.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string_view>

namespace platform {

namespace {

// Pictures are drawn as text: '#' the cursor colour, 'o' the black outline, anything else
// clear. Every clear pixel that touches an ink pixel (in the 8 directions) becomes outline as
// well, so the cursor stays visible on any background; the pictures leave room for it.
CursorImage fromArt(std::initializer_list<std::string_view> rows, int hotX, int hotY) {
    CursorImage image;
    image.height = static_cast<int>(rows.size()) + 2;
    for (std::string_view row : rows) image.width = std::max(image.width, static_cast<int>(row.size()) + 2);
    image.hotX = hotX + 1;
    image.hotY = hotY + 1;
    image.pixels.assign(static_cast<size_t>(image.width * image.height), CursorClear);
    int y = 1;
    for (std::string_view row : rows) {
        for (size_t i = 0; i < row.size(); ++i) {
            const uint8_t p = row[i] == '#' ? CursorInk : row[i] == 'o' ? CursorOutline : CursorClear;
            image.pixels[static_cast<size_t>(y * image.width + static_cast<int>(i) + 1)] = p;
        }
        ++y;
    }
    std::vector<uint8_t> outlined = image.pixels;
    for (int py = 0; py < image.height; ++py) {
        for (int px = 0; px < image.width; ++px) {
            if (image.at(px, py) != CursorClear) continue;
            bool touchesInk = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = px + dx, ny = py + dy;
                    if (nx >= 0 && ny >= 0 && nx < image.width && ny < image.height && image.at(nx, ny) == CursorInk)
                        touchesInk = true;
                }
            if (touchesInk) outlined[static_cast<size_t>(py * image.width + px)] = CursorOutline;
        }
    }
    image.pixels = std::move(outlined);
    return image;
}

CursorImage arrow() {
    return fromArt({"#", "##", "###", "####", "#####", "######", "#######", "########", "#####", "##.##", "#...##",
                    "....##", ".....##", ".....##"},
                   0, 0);
}

CursorImage move() {
    return fromArt({"......#......", ".....###.....", "....#####....", "......#......", "..#...#...#..",
                    ".##...#...##.", "#############", ".##...#...##.", "..#...#...#..", "......#......",
                    "....#####....", ".....###.....", "......#......"},
                   6, 6);
}

CursorImage pointing() {
    return fromArt({"..##.........", "..##.........", "..##.........", "..##.........", "..##o##o##...",
                    "..##o##o##o##", "####o##o##o##", "#############", "#############", ".############",
                    ".###########.", "..##########.", "..#########..", "...#######..."},
                   2, 0);
}

// 3x5 digits, rows top to bottom, bit 2 leftmost.
constexpr std::array<std::array<uint8_t, 5>, 10> kDigits{{
    {7, 5, 5, 5, 7},  // 0
    {2, 6, 2, 2, 7},  // 1
    {7, 1, 7, 4, 7},  // 2
    {7, 1, 7, 1, 7},  // 3
    {5, 5, 7, 1, 1},  // 4
    {7, 4, 7, 1, 7},  // 5
    {7, 4, 7, 5, 7},  // 6
    {7, 1, 1, 1, 1},  // 7
    {7, 5, 7, 5, 7},  // 8
    {7, 5, 7, 1, 7},  // 9
}};

}  // namespace

CursorImage cursorShapeImage(int shape) {
    switch (shape) {
    case CursorMove:
        return move();
    case CursorPointing:
        return pointing();
    case CursorClock:
        return clockCursorImage(0, 0, 0);
    default:
        return arrow();
    }
}

// A plate in the cursor colour with a black rim and the time in black: "hh:mm:ss", digits one
// pixel apart, the colons one pixel wide with a pixel of space either side. The hot spot is the
// top-left corner.
CursorImage clockCursorImage(int hours, int minutes, int seconds) {
    constexpr int kTextWidth = 6 * 3 + 3 * 1 + 2 * 3;  // six digits, three inner gaps, two colons
    CursorImage image;
    image.width = kTextWidth + 4;
    image.height = 5 + 4;
    image.pixels.assign(static_cast<size_t>(image.width * image.height), CursorInk);
    auto set = [&](int x, int y, uint8_t p) { image.pixels[static_cast<size_t>(y * image.width + x)] = p; };
    for (int x = 0; x < image.width; ++x) {
        set(x, 0, CursorOutline);
        set(x, image.height - 1, CursorOutline);
    }
    for (int y = 0; y < image.height; ++y) {
        set(0, y, CursorOutline);
        set(image.width - 1, y, CursorOutline);
    }
    int x = 2;
    auto digit = [&](int d) {
        for (int row = 0; row < 5; ++row)
            for (int col = 0; col < 3; ++col)
                if (kDigits[static_cast<size_t>(d)][static_cast<size_t>(row)] & (4 >> col))
                    set(x + col, 2 + row, CursorOutline);
        x += 3;
    };
    auto pair = [&](int value) {
        value = std::clamp(value, 0, 99);
        digit(value / 10);
        x += 1;
        digit(value % 10);
    };
    auto colon = [&] {
        x += 1;
        set(x, 3, CursorOutline);
        set(x, 5, CursorOutline);
        x += 2;
    };
    pair(hours);
    colon();
    pair(minutes);
    colon();
    pair(seconds);
    return image;
}

}  // namespace platform
