#pragma once

#include <cstdint>
#include <vector>

#include "machine/Machine.h"
#include "machine/Vga.h"
#include "support/PlanarPicture.h"

namespace platform_test {

// Reads the screen straight from the card's planes, past the graphics controller, so a check
// never depends on the code it checks.
inline machine::Vga& vgaOf(machine::Machine& m) { return m.vga(); }

inline int pixelAt(machine::Machine& m, int x, int y) { return test_support::planarPixel(m.vga(), x, y); }

inline void setPixel(machine::Machine& m, int x, int y, int colour) {
    test_support::setPlanarPixel(m.vga(), x, y, colour);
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
