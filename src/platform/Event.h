#pragma once

#include <cstdint>

namespace platform {

// Event kinds: bit values, so a mask of kinds can be tested with one AND.
inline constexpr uint16_t EvNothing = 0x0000;
inline constexpr uint16_t EvMouseDown = 0x0001;
inline constexpr uint16_t EvMouseUp = 0x0002;
inline constexpr uint16_t EvMouseMove = 0x0004;
inline constexpr uint16_t EvMouseAuto = 0x0008;
inline constexpr uint16_t EvMouse = EvMouseDown | EvMouseUp | EvMouseMove | EvMouseAuto;
inline constexpr uint16_t EvKeyDown = 0x0010;
inline constexpr uint16_t EvCommand = 0x0100;

// The input event record. Which fields mean something depends on `kind`: mouse events carry
// buttons, doubleClick, x and y; key events carry keyCode (scan code << 8 | character);
// command events carry command. The fields are kept separate rather than overlaid so that a
// reader of the wrong kind sees zeros, never another kind's bytes.
struct Event {
    uint16_t kind = EvNothing;
    uint8_t buttons = 0;      // bit 0 = left, bit 1 = right, bit 2 = middle
    uint8_t doubleClick = 0;  // 1 when this press followed the last one quickly at the same spot
    int16_t x = 0;
    int16_t y = 0;
    uint16_t keyCode = 0;
    uint16_t command = 0;
};

}  // namespace platform
