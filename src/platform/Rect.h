#pragma once

#include <cstdint>

namespace platform {

// A screen rectangle in pixels, origin top left, y downwards. Hit tests are half-open
// (x1 <= x < x2, y1 <= y < y2); drawing paints x2 and y2 as the last column and row, so a
// drawn rectangle is one pixel wider and taller than the area that accepts clicks.
struct Rect {
    int16_t x1 = 0;
    int16_t y1 = 0;
    int16_t x2 = 0;
    int16_t y2 = 0;

    constexpr void assign(int ax1, int ay1, int ax2, int ay2) {
        x1 = static_cast<int16_t>(ax1);
        y1 = static_cast<int16_t>(ay1);
        x2 = static_cast<int16_t>(ax2);
        y2 = static_cast<int16_t>(ay2);
    }

    constexpr void copy(const Rect& other) { *this = other; }

    // 16-bit coordinates wrap like the original's integers.
    constexpr void move(int dx, int dy) {
        x1 = static_cast<int16_t>(x1 + dx);
        x2 = static_cast<int16_t>(x2 + dx);
        y1 = static_cast<int16_t>(y1 + dy);
        y2 = static_cast<int16_t>(y2 + dy);
    }

    [[nodiscard]] constexpr bool contains(int x, int y) const { return x1 <= x && x < x2 && y1 <= y && y < y2; }

    [[nodiscard]] constexpr bool equals(const Rect& other) const {
        return x1 == other.x1 && y1 == other.y1 && x2 == other.x2 && y2 == other.y2;
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

constexpr Rect makeRect(int x1, int y1, int x2, int y2) {
    Rect r;
    r.assign(x1, y1, x2, y2);
    return r;
}

}  // namespace platform
