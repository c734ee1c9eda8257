#pragma once
// A machine in the 640x480 16-colour mode with the program's drawing code on it, and the screen
// read back straight from the card's planes, past the graphics controller, so a check never
// depends on the code it checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "machine/Machine.h"
#include "screen/VideoTrace.h"
#include "support/GraphicsRig.h"
#include "support/PlanarPicture.h"

namespace screen_test {

using test_support::Pixel;
using test_support::PixelSet;

// The colour index of every pixel, 640 x 480, row by row.
using ScreenPixels = test_support::PlanarPicture;

// Pixels x1..x2 x y1..y2.
inline PixelSet box(int x1, int y1, int x2, int y2) {
    PixelSet set;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) set.insert({x, y});
    return set;
}

inline PixelSet unite(PixelSet a, const PixelSet& b) {
    a.insert(b.begin(), b.end());
    return a;
}

// The graphics controller and sequencer as the program's primitives expect to find them.
inline bool inNormalState(const machine::Vga& vga) {
    return vga.sequencerRegister(machine::Vga::kSeqMapMask) == 0x0F &&
           vga.graphicsRegister(machine::Vga::kGcBitMask) == 0xFF &&
           vga.graphicsRegister(machine::Vga::kGcMode) == 0x00 &&
           vga.graphicsRegister(machine::Vga::kGcDataRotate) == 0x00 &&
           vga.graphicsRegister(machine::Vga::kGcColourDontCare) == 0x0F &&
           vga.graphicsRegister(machine::Vga::kGcEnableSetReset) == 0x00;
}

using test_support::quietMachine;

class ScreenRig : public test_support::GraphicsRig {
protected:
    [[nodiscard]] ScreenPixels screen() { return picture(); }
    // A pattern that tells every pixel of an area from its neighbours: colour (x + 3y) mod 16.
    void paintPattern(int x1, int y1, int x2, int y2) { paintMarks(x1, y1, x2, y2); }
};

// Counts the accesses of one kind in a trace.
inline size_t countOf(const std::vector<VideoAccess>& trace, VideoAccess::Kind kind) {
    return static_cast<size_t>(
        std::count_if(trace.begin(), trace.end(), [&](const auto& a) { return a.kind == kind; }));
}

}  // namespace screen_test
