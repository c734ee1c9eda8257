#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "platform/VideoRegisters.h"

namespace platform {

// Video memory of the 640x480 16-colour mode as the library and the cursor reach it, on the
// registers (VideoRegisters): one byte address covers eight pixels of all four planes. Every
// user ends with normal(), the state the program's own primitives expect, from whatever state it
// left: map mask 0Fh, set/reset off, function 0, read map 0, write mode 0, colour don't care 0Fh,
// bit mask FFh.
class PlanarVideo {
public:
    static constexpr int kBytesPerRow = VideoRegisters::kBytesPerRow;
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    explicit PlanarVideo(machine::Pc& machine) : registers_(machine) {}

    static constexpr uint16_t offsetOf(int byteColumn, int y) {
        return static_cast<uint16_t>(y * kBytesPerRow + byteColumn);
    }

    VideoRegisters& registers() { return registers_; }

    // Set/reset painting: after beginPaint(colour), paint(offset, mask) sets the masked pixels of
    // a byte to that colour and leaves the others as they were.
    void beginPaint(int colour);
    void paint(uint16_t offset, uint8_t mask);
    // paint() of consecutive bytes from offset on, masks[i] at offset + i, every mask nonzero.
    void paintRun(uint16_t offset, std::span<const uint8_t> masks) { registers_.machine().paintRun(offset, masks); }
    // The four plane bytes at an address (read map select, read mode 0).
    std::array<uint8_t, 4> readPlanes(uint16_t offset);
    // Writes the masked bits of each plane from planes[k] (write mode 0 through the latches).
    void writePlanes(uint16_t offset, uint8_t mask, const std::array<uint8_t, 4>& planes);

    // VideoRegisters::normal() and set/reset off as well.
    void normal();

    // Everything a drawing sequence of the program may be in the middle of: the index ports,
    // the registers behind them that the library changes, and the four latches (kept in video
    // memory past the end of the visible screen while the state is saved).
    struct ControllerState {
        uint8_t sequencerIndex = 0;
        uint8_t graphicsIndex = 0;
        uint8_t mapMask = 0x0F;
        std::array<uint8_t, 9> graphics{};
    };
    ControllerState save();
    void restore(const ControllerState& state);
    static constexpr uint16_t kLatchStore = 0xFFFF;

private:
    VideoRegisters registers_;
    int paintColour_ = -1;
};

}  // namespace platform
