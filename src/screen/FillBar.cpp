#include "screen/Primitives.h"

namespace screen {

using platform::VideoRegisters;

void Primitives::FillBar(int x1, int y1, int x2, int y2, int colour) {
    startPainting(x1, y1, x2, y2, colour);

    const int rows = y2 - y1 + 1;
    const int end = x2 + 1;  // the span is [x1, end)
    if (rows > 0 && end >= x1) {
        const auto leftMask = static_cast<uint8_t>(0xFF >> VideoRegisters::bitOf(x1));
        // 0 when the span ends on a byte boundary: the right byte is then not touched.
        const auto rightMask = static_cast<uint8_t>(0xFF00 >> VideoRegisters::bitOf(end));
        const int firstColumn = x1 >> 3;
        const int endColumn = end >> 3;
        uint16_t row = VideoRegisters::offsetOf(x1, y1);
        for (int r = 0; r < rows; ++r, row = static_cast<uint16_t>(row + VideoRegisters::kBytesPerRow)) {
            if (firstColumn == endColumn) {
                const auto mask = static_cast<uint8_t>(leftMask & rightMask);
                if (mask == 0) break;
                paintPartialByte(row, mask);
                continue;
            }
            paintPartialByte(row, leftMask);
            const int whole = endColumn - firstColumn - 1;
            // The whole bytes in the mode the bar has set, as one run of writes.
            video_.writeRun(static_cast<uint16_t>(row + 1), static_cast<std::size_t>(whole), 0xFF);
            const auto offset = static_cast<uint16_t>(row + 1 + whole);
            if (rightMask != 0) paintPartialByte(offset, rightMask);
        }
    }
    video_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode0);
}

// The latches hold the old byte between the read and the write; interrupts stay off in between
// so that no interrupt-time code (the mouse kit's cursor, the clock cursor) can load them with
// something else or reprogram the controller. The sti may deliver a pending interrupt at once:
// the kit's cursor drawing saves and puts back every register and latch it touches, so the next
// byte of the bar finds the controller as the bar set it.
void Primitives::paintPartialByte(uint16_t offset, uint8_t mask) {
    video_.machine().cli();
    paint(offset, mask);
    video_.machine().sti();
}

}  // namespace screen
