#include "screen/Palette.h"

#include "machine/Pc.h"

namespace screen {

namespace {
constexpr uint16_t kDacReadIndex = 0x3C7;
constexpr uint16_t kDacWriteIndex = 0x3C8;
constexpr uint16_t kDacData = 0x3C9;

uint8_t dacEntryOf(const platform::PaletteRecord& record, size_t colour) {
    return static_cast<uint8_t>(record.colours[colour]);
}
}  // namespace

Palette::Palette(machine::Pc& machine, platform::GraphLibrary& library) : machine_(machine), library_(library) {}

void Palette::SetPalette16(std::span<const uint8_t, 48> table) {
    platform::PaletteRecord record;
    library_.getPalette(record);
    writeEntries(record, table);
}

void Palette::writeEntries(const platform::PaletteRecord& record, std::span<const uint8_t, 48> table) {
    for (size_t i = 0; i < 16; ++i) {
        machine_.outb(kDacWriteIndex, dacEntryOf(record, i));
        for (size_t c = 0; c < 3; ++c) machine_.outb(kDacData, table[3 * i + c]);
    }
}

void Palette::SavePalette() {
    library_.getPalette(savedRecord_);
    for (size_t i = 0; i < 16; ++i) {
        machine_.outb(kDacReadIndex, dacEntryOf(savedRecord_, i));
        for (size_t c = 0; c < 3; ++c) savedColours_[3 * i + c] = machine_.inb(kDacData);
    }
}

void Palette::RestorePalette() {
    library_.setAllPalette(savedRecord_);
    writeEntries(savedRecord_, savedColours_);
}

void Palette::SetGreyPalette() {
    machine::VideoBiosRegisters regs;
    regs.ax = 0x101B;
    regs.bx = 0;
    regs.cx = 255;
    machine_.int10(regs);
}

}  // namespace screen
