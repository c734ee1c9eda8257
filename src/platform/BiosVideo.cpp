#include "platform/BiosVideo.h"

#include "machine/Pc.h"

namespace platform::bios_video {

uint8_t currentMode(machine::Pc& machine) {
    machine::VideoBiosRegisters regs;
    regs.ax = 0x0F00;
    machine.int10(regs);
    return static_cast<uint8_t>(regs.ax & 0x7F);
}

// The BIOS answers nothing for a mode set, so the mode is read back to learn whether it took.
bool setMode(machine::Pc& machine, uint8_t mode) {
    machine::VideoBiosRegisters regs;
    regs.ax = mode;
    machine.int10(regs);
    return currentMode(machine) == (mode & 0x7F);
}

std::string failure(machine::Pc& machine) { return machine.videoError(); }

std::array<uint8_t, 17> paletteRegisters(machine::Pc& machine) {
    std::array<uint8_t, 17> table{};
    machine::VideoBiosRegisters regs;
    regs.ax = 0x1009;
    machine.int10(regs, table);
    return table;
}

void setPaletteRegisters(machine::Pc& machine, std::array<uint8_t, 17> registers) {
    machine::VideoBiosRegisters regs;
    regs.ax = 0x1002;
    machine.int10(regs, registers);
}

}  // namespace platform::bios_video
