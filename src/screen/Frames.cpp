#include <cstdlib>

#include "screen/Primitives.h"

namespace screen {

void Primitives::DrawFrame(int x1, int y1, int x2, int y2, int dx, int dy, int topLeftColour, int bottomRightColour) {
    const int left = x1 - dx;
    const int top = y1 - dy;
    const int right = x2 + dx;
    const int bottom = y2 + dy;
    DrawLine(left, top, right, top, topLeftColour);
    DrawLine(left, top + 1, left, bottom, topLeftColour);
    DrawLine(left + 1, bottom, right, bottom, bottomRightColour);
    DrawLine(right, top + 1, right, bottom - 1, bottomRightColour);
}

namespace {

// Which edges of a ring own its corners. Ring j (from 1, outside in) with k = j - 1: each edge
// runs from k to k in from the box's sides, and gives up a corner (one pixel more, j) where
// another edge owns it. The left edge never owns its top corner, the right one never its
// bottom corner.
struct RingShape {
    int topEnd;       // 1: the top gives the top-right corner to the right edge
    int leftEnd;      // 1: the left edge gives the bottom-left corner to the bottom
    int bottomStart;  // 1: the bottom gives the bottom-left corner to the left edge
    int rightStart;   // 1: the right edge gives the top-right corner to the top
};
constexpr RingShape kRingA{1, 1, 0, 0};       // the bottom owns both bottom corners, the right the top-right
constexpr RingShape kRingB{0, 0, 1, 1};       // the top owns both top corners, the left the bottom-left
constexpr RingShape kRingBorder{0, 1, 0, 1};  // top and bottom own all four corners

}  // namespace

void Primitives::DrawBevelBox(int x1, int y1, int x2, int y2, int outer, int border, int inner, int fillColour,
                              int borderColour) {
    const int outerRings = std::abs(outer);
    const int innerRings = std::abs(inner);
    border = border < 0 ? 0 : border;
    const int o = outerRings + border + innerRings;
    FillBar(x1 + o, y1 + o, x2 - o, y2 - o, fillColour);

    auto ring = [&](int j, const RingShape& shape, int topLeft, int bottomRight) {
        const int k = j - 1;
        DrawHLine(x1 + k, x2 - k - shape.topEnd, y1 + k, topLeft);
        DrawVLine(x1 + k, y1 + j, y2 - k - shape.leftEnd, topLeft);
        DrawHLine(x1 + k + shape.bottomStart, x2 - k, y2 - k, bottomRight);
        DrawVLine(x2 - k, y1 + k + shape.rightStart, y2 - j, bottomRight);
    };

    int j = 1;
    for (int i = 0; i < outerRings; ++i, ++j) {
        if (outer > 0)
            ring(j, kRingA, LightColour, ShadowColour);
        else
            ring(j, kRingB, ShadowColour, LightColour);
    }
    for (int i = 0; i < border; ++i, ++j) ring(j, kRingBorder, borderColour, borderColour);
    for (int i = 0; i < innerRings; ++i, ++j) {
        if (inner > 0)
            ring(j, kRingB, LightColour, ShadowColour);
        else
            ring(j, kRingA, ShadowColour, LightColour);
    }
}

}  // namespace screen
