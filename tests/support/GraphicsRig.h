#pragma once
// A machine without a sound card in the 640x480 16-colour mode, with the program's drawing
// stack on it and its parts under short names; the screen is read and painted straight in the
// card's planes.
#include <gtest/gtest.h>

#include "machine/Machine.h"
#include "screen/DrawingStack.h"
#include "support/PlanarPicture.h"

namespace test_support {

inline machine::MachineConfig quietMachine() {
    machine::MachineConfig config;
    config.soundCard.present = false;
    return config;
}

class GraphicsRig : public ::testing::Test {
protected:
    void SetUp() override {
        mode.Start();
        mode.InitGraphics();
        ASSERT_TRUE(library.isOpen());
    }

    [[nodiscard]] PlanarPicture picture() { return PlanarPicture(machine.vga()); }
    [[nodiscard]] int pixel(int x, int y) { return planarPixel(machine.vga(), x, y); }
    void setPixel(int x, int y, int colour) { setPlanarPixel(machine.vga(), x, y, colour); }

    // Colours that tell every pixel of an area from its neighbours: (x + 3y) mod 16.
    static int markAt(int x, int y) { return (x + 3 * y) % 16; }
    void paintMarks(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) setPixel(x, y, markAt(x, y));
    }

    machine::Machine machine{quietMachine()};
    screen::DrawingStack drawing{machine};
    platform::GraphLibrary& library = drawing.library;
    platform::MouseKit& mouse = drawing.mouse;
    screen::Primitives& primitives = drawing.primitives;
    screen::GlyphDrawing& glyphs = drawing.glyphs;
    screen::GraphicsMode& mode = drawing.graphics;
    screen::DrawingKit& kit = drawing.kit;
};

}  // namespace test_support
