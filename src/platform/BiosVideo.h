#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace machine {
class Pc;
}

namespace platform {

// The video BIOS services (interrupt 10h) the library and the mouse kit use.
namespace bios_video {

inline constexpr uint8_t kGraphicsMode = 0x12;  // 640x480, 16 colours

// AH = 0Fh: the mode in force.
uint8_t currentMode(machine::Pc& machine);
// AH = 00h; true when the mode is in force afterwards (a display may refuse it).
bool setMode(machine::Pc& machine, uint8_t mode);
// Why the last mode set failed, as the display put it; empty when nothing failed.
std::string failure(machine::Pc& machine);
// AX = 1009h / 1002h: the 16 palette registers and the overscan register.
std::array<uint8_t, 17> paletteRegisters(machine::Pc& machine);
void setPaletteRegisters(machine::Pc& machine, std::array<uint8_t, 17> registers);

}  // namespace bios_video
}  // namespace platform
