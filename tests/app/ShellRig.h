#pragma once
// A machine in the 640x480 16-colour mode with the shell's drawing kit on it, the mouse kit
// running, and the screen read straight from the card's planes, past the graphics controller.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "machine/Machine.h"
#include "platform/GraphLibrary.h"
#include "platform/MouseKit.h"
#include "screen/GlyphDrawing.h"
#include "screen/GraphicsMode.h"
#include "screen/Primitives.h"
#include "settings/Settings.h"
#include "views/ViewBase.h"

namespace shell_test {

inline constexpr int kWidth = 640;
inline constexpr int kHeight = 480;

// The colour index of every pixel, row by row.
class Picture {
public:
    explicit Picture(const machine::Vga& vga) : colours_(kWidth * kHeight) {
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
    friend bool operator==(const Picture&, const Picture&) = default;

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * kWidth + x); }
    std::vector<uint8_t> colours_;
};

// The desktop pattern's colour at a screen pixel.
inline int desktopAt(int x, int y) {
    constexpr uint8_t rows[8] = {0x54, 0x74, 0x54, 0x46, 0x55, 0x15, 0x56, 0x70};
    return (rows[y % 8] >> (7 - x % 8) & 1) ? 3 : 0;
}

class ShellRig : public ::testing::Test {
protected:
    void SetUp() override {
        mode.Start();
        mode.InitGraphics();
        ASSERT_TRUE(library.isOpen());
    }

    // The mouse kit running with its cursor at (x, y).
    void startMouse(int x, int y) {
        ASSERT_TRUE(mouse.MousePresent());
        mouse.InitMouseKit();
        ASSERT_TRUE(mouse.MouseActive());
        moveMouse(x, y);
    }
    void moveMouse(int x, int y) {
        machine.mouse().hostMove(static_cast<int16_t>(x), static_cast<int16_t>(y));
        machine.poll();
    }
    // Runs action at machine time `at` from now.
    void later(machine::Nanos after, std::function<void()> action) {
        machine.schedule(machine.clock().now() + after, std::move(action));
    }

    [[nodiscard]] Picture picture() { return Picture(machine.vga()); }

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
    // Colours that tell every pixel of an area from its neighbours: (x + 3y) mod 16.
    static int markAt(int x, int y) { return (x + 3 * y) % 16; }
    void paintMarks(int x1, int y1, int x2, int y2) {
        for (int y = y1; y <= y2; ++y)
            for (int x = x1; x <= x2; ++x) setPixel(x, y, markAt(x, y));
    }

    static machine::MachineConfig quietMachine() {
        machine::MachineConfig config;
        config.soundCard.present = false;
        return config;
    }

    machine::Machine machine{quietMachine()};
    platform::GraphLibrary library{machine};
    screen::Primitives primitives{machine, library};
    screen::GlyphDrawing glyphs{machine};
    screen::GraphicsMode mode{machine, library, primitives};
    platform::MouseKit mouse{machine};
    screen::DrawingKit kit{machine, library, mouse, primitives, glyphs, mode.MoveRect};
    settings::Settings settings;
};

}  // namespace shell_test
