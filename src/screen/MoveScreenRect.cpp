#include <array>

#include "screen/Primitives.h"
#include "screen/Word.h"

namespace screen {

using platform::VideoRegisters;

namespace {

constexpr int kPlanes = 4;
constexpr uint8_t kAllPlanes = 0x0F;

// The order rows are copied in, so that no source row is overwritten before it is read.
struct RowOrder {
    bool topDown = true;
    bool leftToRight = true;
};

}  // namespace

void Primitives::MoveScreenRect(int x1, int y1, int x2, int y2, int dx, int dy) {
    x1 = word(x1);
    y1 = word(y1);
    x2 = word(x2);
    y2 = word(y2);
    dx = word(dx);
    dy = word(dy);
    // Nothing to move, or a rectangle wider than the screen (whose row would not fit the buffer).
    if (x2 < x1 || y2 < y1 || x2 - x1 >= VideoRegisters::kBytesPerRow * 8) return;
    if (VideoRegisters::bitOf(x1) == VideoRegisters::bitOf(x1 + dx))
        moveAligned(x1, y1, x2, y2, dx, dy);
    else
        moveShifted(x1, y1, x2, y2, dx, dy);
    video_.normal();
}

// Source and destination share the bit alignment: whole bytes of all four planes go through the
// latches in one read and one write; only the two edge bytes need a plane-by-plane masked copy.
void Primitives::moveAligned(int x1, int y1, int x2, int y2, int dx, int dy) {
    const int bytes = (x2 >> 3) - (x1 >> 3) + 1;
    auto leftMask = static_cast<uint8_t>(0xFF >> VideoRegisters::bitOf(x1));
    auto rightMask = static_cast<uint8_t>(0xFF << (7 - VideoRegisters::bitOf(x2)));
    if (bytes == 1) leftMask = rightMask = static_cast<uint8_t>(leftMask & rightMask);

    RowOrder order;
    if (dy < 0 || y1 + dy > y2)
        order = {true, true};
    else if (dy > 0)
        order = {false, true};
    else
        order = {true, dx < 0};

    const int rows = y2 - y1 + 1;
    const int rowStep = order.topDown ? VideoRegisters::kBytesPerRow : -VideoRegisters::kBytesPerRow;
    const int firstRow = order.topDown ? y1 : y2;
    uint16_t source = VideoRegisters::offsetOf(x1, firstRow);
    uint16_t destination = VideoRegisters::offsetOf(x1 + dx, firstRow + dy);

    // Byte k of the row (0 = left) in the order it is copied, with its mask.
    const int firstByte = order.leftToRight ? 0 : bytes - 1;
    const int lastByte = order.leftToRight ? bytes - 1 : 0;
    const int byteStep = order.leftToRight ? 1 : -1;
    const uint8_t firstMask = order.leftToRight ? leftMask : rightMask;
    const uint8_t lastMask = order.leftToRight ? rightMask : leftMask;
    const bool firstPartial = firstMask != 0xFF;
    const bool lastPartial = bytes > 1 && lastMask != 0xFF;
    const int wholeFrom = firstPartial ? firstByte + byteStep : firstByte;
    const int wholeTo = lastPartial ? lastByte - byteStep : lastByte;  // inclusive
    const int wholeCount = (wholeTo - wholeFrom) * byteStep + 1;

    for (int r = 0; r < rows; ++r) {
        if (firstPartial)
            copyPartialByte(static_cast<uint16_t>(source + firstByte), static_cast<uint16_t>(destination + firstByte),
                            firstMask);
        if (wholeCount > 0) {
            video_.mapMask(kAllPlanes);
            video_.graphics(VideoRegisters::kBitMask, 0x00);
            video_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode1);
            auto from = static_cast<uint16_t>(source + wholeFrom);
            auto to = static_cast<uint16_t>(destination + wholeFrom);
            for (int i = 0; i < wholeCount; ++i) {
                video_.read(from);
                video_.write(to, 0);
                from = static_cast<uint16_t>(from + byteStep);
                to = static_cast<uint16_t>(to + byteStep);
            }
        }
        if (lastPartial)
            copyPartialByte(static_cast<uint16_t>(source + lastByte), static_cast<uint16_t>(destination + lastByte),
                            lastMask);
        source = static_cast<uint16_t>(source + rowStep);
        destination = static_cast<uint16_t>(destination + rowStep);
    }
}

// Plane by plane, 3 down to 0: the masked bits take the source, the others keep the destination,
// whose latch the second read loads.
void Primitives::copyPartialByte(uint16_t source, uint16_t destination, uint8_t mask) {
    for (int plane = kPlanes - 1; plane >= 0; --plane) {
        video_.mapMask(static_cast<uint8_t>(1 << plane));
        video_.graphics(VideoRegisters::kReadMapSelect, static_cast<uint8_t>(plane));
        video_.graphics(VideoRegisters::kBitMask, mask);
        video_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode0);
        const uint8_t value = video_.read(source);
        video_.read(destination);
        video_.write(destination, value);
    }
}

// The bit alignment changes: each plane's row goes through a buffer, aligned to the left on the
// way in and shifted to the destination's alignment on the way out.
void Primitives::moveShifted(int x1, int y1, int x2, int y2, int dx, int dy) {
    const int bytes = ((x2 - x1) >> 3) + 1;
    const int sourceShift = VideoRegisters::bitOf(x1);
    video_.graphics(VideoRegisters::kMode, VideoRegisters::kWriteMode0);
    video_.graphics(VideoRegisters::kDataRotate, 0x00);

    // The buffer holds the whole row before any of it is written, so only the rows' order counts.
    const bool topDown = dy < 0 || y1 + dy > y2;
    const int rows = y2 - y1 + 1;
    const int rowStep = topDown ? VideoRegisters::kBytesPerRow : -VideoRegisters::kBytesPerRow;
    const int firstRow = topDown ? y1 : y2;
    uint16_t source = VideoRegisters::offsetOf(x1, firstRow);
    uint16_t destination = VideoRegisters::offsetOf(x1 + dx, firstRow + dy);

    for (int r = 0; r < rows; ++r) {
        video_.graphics(VideoRegisters::kBitMask, 0xFF);
        for (int plane = kPlanes - 1; plane >= 0; --plane) {
            video_.mapMask(static_cast<uint8_t>(1 << plane));
            video_.graphics(VideoRegisters::kReadMapSelect, static_cast<uint8_t>(plane));
            shiftRowPlane(source, destination, bytes, sourceShift, x1 + dx, x2 + dx);
        }
        source = static_cast<uint16_t>(source + rowStep);
        destination = static_cast<uint16_t>(destination + rowStep);
    }
}

// One plane of one row: `bytes` source bytes from `source`, whose first pixel is bit
// 7 - sourceShift, go to the destination pixels destinationX..destinationLastX.
void Primitives::shiftRowPlane(uint16_t source, uint16_t destination, int bytes, int sourceShift, int destinationX,
                               int destinationLastX) {
    std::array<uint8_t, VideoRegisters::kBytesPerRow> buffer;
    if (sourceShift == 0) {
        for (int k = 0; k < bytes; ++k) buffer[static_cast<size_t>(k)] = video_.read(static_cast<uint16_t>(source + k));
    } else {
        unsigned previous = video_.read(source);
        for (int k = 0; k < bytes; ++k) {
            const unsigned next = video_.read(static_cast<uint16_t>(source + k + 1));
            buffer[static_cast<size_t>(k)] = static_cast<uint8_t>(previous << sourceShift | next >> (8 - sourceShift));
            previous = next;
        }
    }

    const int shift = VideoRegisters::bitOf(destinationX);
    const int count = (destinationLastX >> 3) - (destinationX >> 3) + 1;
    // Destination byte j holds the low `shift` bits of buffer byte j - 1 and the high ones of j.
    auto destinationByte = [&](int j) -> uint8_t {
        if (shift == 0) return buffer[static_cast<size_t>(j)];
        const unsigned before = j > 0 ? buffer[static_cast<size_t>(j - 1)] : 0u;
        const unsigned here = j < bytes ? buffer[static_cast<size_t>(j)] : 0u;
        return static_cast<uint8_t>(before << (8 - shift) | here >> shift);
    };
    // An edge byte keeps its other pixels: the read loads its latch for them.
    auto writeEdge = [&](int j, uint8_t mask) {
        const auto offset = static_cast<uint16_t>(destination + j);
        if (mask == 0xFF) {
            video_.write(offset, destinationByte(j));
            return;
        }
        video_.graphics(VideoRegisters::kBitMask, mask);
        video_.read(offset);
        video_.write(offset, destinationByte(j));
        video_.graphics(VideoRegisters::kBitMask, 0xFF);
    };

    const auto firstMask = static_cast<uint8_t>(0xFF >> shift);
    const auto lastMask = static_cast<uint8_t>(0xFF << (7 - VideoRegisters::bitOf(destinationLastX)));
    if (count == 1) {
        writeEdge(0, static_cast<uint8_t>(firstMask & lastMask));
        return;
    }
    writeEdge(0, firstMask);
    if (shift == 0) {
        for (int j = 1; j < count - 1; ++j)
            video_.write(static_cast<uint16_t>(destination + j), buffer[static_cast<size_t>(j)]);
    } else {
        for (int j = 1; j < count - 1; ++j) {
            const unsigned before = buffer[static_cast<size_t>(j - 1)];
            const unsigned here = buffer[static_cast<size_t>(j)];
            video_.write(static_cast<uint16_t>(destination + j),
                         static_cast<uint8_t>(before << (8 - shift) | here >> shift));
        }
    }
    writeEdge(count - 1, lastMask);
}

}  // namespace screen
