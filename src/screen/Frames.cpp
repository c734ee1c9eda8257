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

// Which edges of a ring own its corners. Ring j (from 1, outside in) with k = j - 1.
enum class RingShape {
    A,       // the bottom owns both bottom corners, the right edge the top-right one
    B,       // the top owns both top corners, the left edge the bottom-left one
    Border,  // top and bottom own all four corners; left and right fill between them
};

}  // namespace

void Primitives::DrawBevelBox(int x1, int y1, int x2, int y2, int outer, int border, int inner, int fillColour,
                              int borderColour) {
    const int outerRings = std::abs(outer);
    const int innerRings = std::abs(inner);
    border = border < 0 ? 0 : border;
    const int o = outerRings + border + innerRings;
    FillBar(x1 + o, y1 + o, x2 - o, y2 - o, fillColour);

    auto ring = [&](int j, RingShape shape, int topLeft, int bottomRight) {
        const int k = j - 1;
        switch (shape) {
        case RingShape::A:
            DrawHLine(x1 + k, x2 - j, y1 + k, topLeft);
            DrawVLine(x1 + k, y1 + j, y2 - j, topLeft);
            DrawHLine(x1 + k, x2 - k, y2 - k, bottomRight);
            DrawVLine(x2 - k, y1 + k, y2 - j, bottomRight);
            break;
        case RingShape::B:
            DrawHLine(x1 + k, x2 - k, y1 + k, topLeft);
            DrawVLine(x1 + k, y1 + j, y2 - k, topLeft);
            DrawHLine(x1 + j, x2 - k, y2 - k, bottomRight);
            DrawVLine(x2 - k, y1 + j, y2 - j, bottomRight);
            break;
        case RingShape::Border:
            DrawHLine(x1 + k, x2 - k, y1 + k, topLeft);
            DrawVLine(x1 + k, y1 + j, y2 - j, topLeft);
            DrawHLine(x1 + k, x2 - k, y2 - k, bottomRight);
            DrawVLine(x2 - k, y1 + j, y2 - j, bottomRight);
            break;
        }
    };

    int j = 1;
    for (int i = 0; i < outerRings; ++i, ++j) {
        if (outer > 0)
            ring(j, RingShape::A, LightColour, ShadowColour);
        else
            ring(j, RingShape::B, ShadowColour, LightColour);
    }
    for (int i = 0; i < border; ++i, ++j) ring(j, RingShape::Border, borderColour, borderColour);
    for (int i = 0; i < innerRings; ++i, ++j) {
        if (inner > 0)
            ring(j, RingShape::B, LightColour, ShadowColour);
        else
            ring(j, RingShape::A, ShadowColour, LightColour);
    }
}

}  // namespace screen
