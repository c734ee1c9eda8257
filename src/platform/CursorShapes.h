#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform {

inline constexpr int CursorArrow = 0;
inline constexpr int CursorMove = 4;
inline constexpr int CursorPointing = 9;
inline constexpr int CursorClock = 10;

// A cursor picture: per pixel 0 transparent, 1 the cursor colour, 2 the black outline.
struct CursorImage {
    int width = 0;
    int height = 0;
    int hotX = 0;
    int hotY = 0;
    std::vector<uint8_t> pixels;  // width * height, row by row
    [[nodiscard]] uint8_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
};

inline constexpr uint8_t CursorClear = 0;
inline constexpr uint8_t CursorInk = 1;
inline constexpr uint8_t CursorOutline = 2;

// The picture of a shape; unknown shape numbers give the arrow.
CursorImage cursorShapeImage(int shape);
// The clock cursor showing hh:mm:ss in 3x5-pixel digits.
CursorImage clockCursorImage(int hours, int minutes, int seconds);

}  // namespace platform
