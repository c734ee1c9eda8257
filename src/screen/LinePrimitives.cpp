#include <algorithm>
#include <cstdlib>
#include <utility>

#include "screen/Primitives.h"
#include "screen/Word.h"

namespace screen {

using platform::VideoRegisters;

Primitives::Primitives(machine::Pc& machine, platform::GraphLibrary& library) : video_(machine), library_(library) {}

void Primitives::startPainting(int& x1, int& y1, int& x2, int& y2, int colour) {
    x1 = word(x1);
    y1 = word(y1);
    x2 = word(x2);
    y2 = word(y2);
    video_.graphics(VideoRegisters::kSetReset, static_cast<uint8_t>(colour & 0x0F));
    video_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode3);
}

void Primitives::DrawLine(int x1, int y1, int x2, int y2, int colour) {
    startPainting(x1, y1, x2, y2, colour);
    if (x1 == x2) {
        verticalRun(x1, std::min(y1, y2), std::max(y1, y2));
    } else {
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (y1 == y2)
            horizontalRun(x1, x2, y1);
        else
            slantedLine(x1, y1, x2, y2);
    }
    video_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode0);
}

void Primitives::DrawHLine(int x1, int x2, int y, int colour) { DrawLine(x1, y, x2, y, colour); }

void Primitives::DrawVLine(int x, int y1, int y2, int colour) { DrawLine(x, y1, x, y2, colour); }

void Primitives::verticalRun(int x, int y1, int y2) {
    const auto mask = static_cast<uint8_t>(0x80 >> VideoRegisters::bitOf(x));
    uint16_t offset = VideoRegisters::offsetOf(x, y1);
    for (int y = y1; y <= y2; ++y, offset = static_cast<uint16_t>(offset + VideoRegisters::kBytesPerRow))
        paint(offset, mask);
}

void Primitives::horizontalRun(int x1, int x2, int y) {
    const auto leftMask = static_cast<uint8_t>(0xFF >> VideoRegisters::bitOf(x1));
    const auto rightMask = static_cast<uint8_t>(0xFF << (7 - VideoRegisters::bitOf(x2)));
    const uint16_t first = VideoRegisters::offsetOf(x1, y);
    const uint16_t last = VideoRegisters::offsetOf(x2, y);
    if (first == last) {
        paint(first, static_cast<uint8_t>(leftMask & rightMask));
        return;
    }
    paint(first, leftMask);
    // Whole bytes take the colour in every bit, so the latches do not matter: no read.
    for (auto offset = static_cast<uint16_t>(first + 1); offset != last; ++offset) video_.write(offset, 0xFF);
    paint(last, rightMask);
}

// Bresenham from left to right (x2 > x1, y1 != y2). A tie of the error term takes the minor step.
void Primitives::slantedLine(int x1, int y1, int x2, int y2) {
    const int dx = x2 - x1;
    const int dy = std::abs(y2 - y1);
    const int rowStep = y2 > y1 ? VideoRegisters::kBytesPerRow : -VideoRegisters::kBytesPerRow;
    uint16_t offset = VideoRegisters::offsetOf(x1, y1);
    auto bit = static_cast<uint8_t>(0x80 >> VideoRegisters::bitOf(x1));

    if (dx >= dy) {
        // Pixels that share a byte of a row are gathered and painted with one read and one write.
        int error = 2 * dy - dx;
        uint8_t gathered = 0;
        for (int i = 0; i <= dx; ++i) {
            gathered = static_cast<uint8_t>(gathered | bit);
            const bool minorStep = error >= 0;
            error += minorStep ? 2 * (dy - dx) : 2 * dy;
            bit = static_cast<uint8_t>(bit >> 1);
            if (bit == 0 || minorStep) {
                paint(offset, gathered);
                gathered = 0;
            }
            if (bit == 0) {
                bit = 0x80;
                ++offset;
            }
            if (minorStep) offset = static_cast<uint16_t>(offset + rowStep);
        }
        if (gathered != 0) paint(offset, gathered);
        return;
    }

    int error = 2 * dx - dy;
    for (int i = 0; i <= dy; ++i) {
        paint(offset, bit);
        offset = static_cast<uint16_t>(offset + rowStep);
        if (error >= 0) {
            bit = static_cast<uint8_t>(bit >> 1);
            if (bit == 0) {
                bit = 0x80;
                ++offset;
            }
            error += 2 * (dx - dy);
        } else {
            error += 2 * dx;
        }
    }
}

}  // namespace screen
