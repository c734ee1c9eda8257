#pragma once

#include <cstdint>
#include <vector>

#include "machine/Machine.h"
#include "machine/Vga.h"

namespace platform_test {

// Reads the screen straight from the card's planes, past the graphics controller, so a check
// never depends on the code it checks.
inline machine::Vga& vgaOf(machine::Machine& m) { return m.vga(); }

inline int pixelAt(machine::Machine& m, int x, int y) {
    const auto offset = static_cast<uint16_t>(y * 80 + x / 8);
    const int bit = 7 - x % 8;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (vgaOf(m).planeByte(plane, offset) >> bit & 1) colour |= 1 << plane;
    return colour;
}

inline void setPixel(machine::Machine& m, int x, int y, int colour) {
    const auto offset = static_cast<uint16_t>(y * 80 + x / 8);
    const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
    for (int plane = 0; plane < 4; ++plane) {
        const uint8_t old = vgaOf(m).planeByte(plane, offset);
        vgaOf(m).setPlaneByte(plane, offset, static_cast<uint8_t>((colour >> plane & 1) ? old | bit : old & ~bit));
    }
}

// The colours of a block of pixels, row by row.
inline std::vector<int> block(machine::Machine& m, int x1, int y1, int x2, int y2) {
    std::vector<int> out;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) out.push_back(pixelAt(m, x, y));
    return out;
}

// The graphics controller and sequencer as the program's primitives expect to find them.
inline bool inNormalState(machine::Machine& m) {
    machine::Vga& vga = vgaOf(m);
    return vga.sequencerRegister(machine::Vga::kSeqMapMask) == 0x0F &&
           vga.graphicsRegister(machine::Vga::kGcBitMask) == 0xFF &&
           (vga.graphicsRegister(machine::Vga::kGcMode) & 0x0B) == 0 &&
           vga.graphicsRegister(machine::Vga::kGcDataRotate) == 0 &&
           vga.graphicsRegister(machine::Vga::kGcEnableSetReset) == 0 &&
           vga.graphicsRegister(machine::Vga::kGcColourDontCare) == 0x0F;
}

}  // namespace platform_test
