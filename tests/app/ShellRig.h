#pragma once
// A machine in the 640x480 16-colour mode with the shell's drawing kit on it, the mouse kit
// running, and the screen read straight from the card's planes, past the graphics controller.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>

#include "machine/Machine.h"
#include "settings/Settings.h"
#include "support/GraphicsRig.h"
#include "support/PlanarPicture.h"

namespace shell_test {

inline constexpr int kWidth = test_support::kScreenWidth;
inline constexpr int kHeight = test_support::kScreenHeight;

// The colour index of every pixel, row by row.
using Picture = test_support::PlanarPicture;

// The desktop pattern's colour at a screen pixel.
inline int desktopAt(int x, int y) {
    constexpr uint8_t rows[8] = {0x54, 0x74, 0x54, 0x46, 0x55, 0x15, 0x56, 0x70};
    return (rows[y % 8] >> (7 - x % 8) & 1) ? 3 : 0;
}

class ShellRig : public test_support::GraphicsRig {
protected:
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

    settings::Settings settings;
};

}  // namespace shell_test
