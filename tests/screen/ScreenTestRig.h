#pragma once
// A machine in the 640x480 16-colour mode with the program's drawing code on it, and the screen
// read back straight from the card's planes, past the graphics controller, so a check never
// depends on the code it checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "machine/Machine.h"
#include "platform/GraphLibrary.h"
#include "screen/GlyphDrawing.h"
#include "screen/GraphicsMode.h"
#include "screen/Primitives.h"
#include "screen/VideoTrace.h"

namespace screen_test {

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

// The colour index of every pixel, 640 x 480, row by row.
class ScreenPixels {
public:
    static constexpr int kWidth = 640;
    static constexpr int kHeight = 480;

    explicit ScreenPixels(const machine::Vga& vga) : colours_(kWidth * kHeight) {
        for (int y = 0; y < kHeight; ++y)
            for (int byte = 0; byte < kWidth / 8; ++byte) {
                const auto offset = static_cast<uint16_t>(y * 80 + byte);
                for (int plane = 0; plane < 4; ++plane) {
                    const uint8_t bits = vga.planeByte(plane, offset);
                    for (int b = 0; b < 8; ++b)
                        if (bits >> (7 - b) & 1) colours_[index(byte * 8 + b, y)] |= static_cast<uint8_t>(1 << plane);
                }
            }
    }

    [[nodiscard]] int at(int x, int y) const { return colours_[index(x, y)]; }
    [[nodiscard]] const std::vector<uint8_t>& colours() const { return colours_; }

    // Every pixel of this colour.
    [[nodiscard]] PixelSet withColour(int colour) const {
        PixelSet set;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (at(x, y) == colour) set.insert({x, y});
        return set;
    }
    // Every pixel that differs from the background colour.
    [[nodiscard]] PixelSet notColour(int background) const {
        PixelSet set;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x)
                if (at(x, y) != background) set.insert({x, y});
        return set;
    }

private:
    static size_t index(int x, int y) { return static_cast<size_t>(y * kWidth + x); }
    std::vector<uint8_t> colours_;
};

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

inline machine::MachineConfig quietMachine() {
    machine::MachineConfig config;
    config.soundCard.present = false;
    return config;
}

class ScreenRig : public ::testing::Test {
protected:
    void SetUp() override {
        mode.Start();
        mode.InitGraphics();
        ASSERT_TRUE(library.isOpen());
    }

    [[nodiscard]] ScreenPixels screen() { return ScreenPixels(machine.vga()); }

    // Paints one pixel straight into the planes.
    void setPixel(int x, int y, int colour) {
        const auto offset = static_cast<uint16_t>(y * 80 + x / 8);
        const auto bit = static_cast<uint8_t>(0x80 >> (x % 8));
        for (int plane = 0; plane < 4; ++plane) {
            const uint8_t old = machine.vga().planeByte(plane, offset);
            machine.vga().setPlaneByte(plane, offset,
                                       static_cast<uint8_t>((colour >> plane & 1) ? old | bit : old & ~bit));
        }
    }
    // A pattern that tells every pixel of an area from its neighbours: colour (x + 3y) mod 16.
    void paintPattern(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) setPixel(x, y, (x + 3 * y) % 16);
    }

    machine::Machine machine{quietMachine()};
    platform::GraphLibrary library{machine};
    screen::Primitives primitives{machine, library};
    screen::GlyphDrawing glyphs{machine};
    screen::GraphicsMode mode{machine, library, primitives};
};

// Counts the accesses of one kind in a trace.
inline size_t countOf(const std::vector<VideoAccess>& trace, VideoAccess::Kind kind) {
    return static_cast<size_t>(std::count_if(trace.begin(), trace.end(), [&](const auto& a) { return a.kind == kind; }));
}

}  // namespace screen_test
