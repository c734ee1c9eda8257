#include "machine/VideoBios.h"

#include <algorithm>

#include "machine/VgaDefaultDac.h"

namespace machine {

namespace {

// Both modes load the same 16 palette registers, the EGA's colours; the attribute registers
// after them differ.
constexpr std::size_t kPaletteRegisters = 16;
constexpr std::array<std::uint8_t, kPaletteRegisters> kDefaultPalette = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x14, 0x07, 0x38, 0x39, 0x3A, 0x3B, 0x3C, 0x3D, 0x3E, 0x3F};

// The register values the BIOS programs for each of its two modes.
struct ModeRegisters {
    std::uint8_t misc;
    std::array<std::uint8_t, 5> sequencer;
    std::array<std::uint8_t, 9> graphics;
    // The attribute registers from the mode control register (10h) on.
    std::array<std::uint8_t, Vga::kAcRegisterCount - kPaletteRegisters> attributeControl;
};

constexpr ModeRegisters kGraphicsRegisters = {
    0xE3,
    {0x03, 0x01, 0x0F, 0x00, 0x06},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, 0x0F, 0xFF},
    {0x01, 0x00, 0x0F, 0x00, 0x00},
};

constexpr ModeRegisters kTextRegisters = {
    0x67,
    {0x03, 0x00, 0x03, 0x00, 0x02},
    {0x00, 0x00, 0x00, 0x00, 0x00, 0x10, 0x0E, 0x00, 0xFF},
    {0x0C, 0x00, 0x0F, 0x08, 0x00},
};

constexpr std::uint16_t withHigh(std::uint16_t reg, std::uint8_t high) {
    return static_cast<std::uint16_t>((reg & 0x00FF) | high << 8);
}

}  // namespace

VideoBios::VideoBios(Vga& vga) : vga_(vga) { setMode(kTextMode); }

bool VideoBios::setMode(std::uint8_t requested) {
    const std::uint8_t mode = requested & static_cast<std::uint8_t>(~kKeepMemory);
    if (mode != kTextMode && mode != kGraphicsMode) return false;
    loadModeRegisters(mode);
    if (mode == kGraphicsMode && !(requested & kKeepMemory)) vga_.clearPlanes();
    mode_ = mode;
    return true;
}

void VideoBios::loadModeRegisters(std::uint8_t mode) {
    const ModeRegisters& regs = mode == kGraphicsMode ? kGraphicsRegisters : kTextRegisters;
    vga_.setMiscOutput(regs.misc);
    for (std::size_t i = 0; i < regs.sequencer.size(); ++i)
        vga_.setSequencerRegister(static_cast<std::uint8_t>(i), regs.sequencer[i]);
    for (std::size_t i = 0; i < regs.graphics.size(); ++i)
        vga_.setGraphicsRegister(static_cast<std::uint8_t>(i), regs.graphics[i]);
    for (std::size_t i = 0; i < kDefaultPalette.size(); ++i)
        vga_.setAttributeRegister(static_cast<std::uint8_t>(i), kDefaultPalette[i]);
    for (std::size_t i = 0; i < regs.attributeControl.size(); ++i)
        vga_.setAttributeRegister(static_cast<std::uint8_t>(kPaletteRegisters + i), regs.attributeControl[i]);
    vga_.setDisplayEnabled(true);
    vga_.setDacPixelMask(0xFF);
    const auto& dac = defaultDacTable();
    for (std::size_t i = 0; i < dac.size(); ++i) vga_.setDacEntry(static_cast<std::uint8_t>(i), dac[i]);
}

void VideoBios::setPaletteRegister(std::uint8_t index, std::uint8_t value) { vga_.setAttributeRegister(index, value); }

std::uint8_t VideoBios::paletteRegister(std::uint8_t index) const { return vga_.attributeRegister(index); }

void VideoBios::setPaletteRegisters(std::span<const std::uint8_t, kPaletteTableSize> table) {
    for (std::uint8_t i = 0; i < 16; ++i) vga_.setAttributeRegister(i, table[i]);
    vga_.setAttributeRegister(kOverscanRegister, table[16]);
}

std::array<std::uint8_t, VideoBios::kPaletteTableSize> VideoBios::paletteRegisters() const {
    std::array<std::uint8_t, kPaletteTableSize> table{};
    for (std::uint8_t i = 0; i < 16; ++i) table[i] = vga_.attributeRegister(i);
    table[16] = vga_.attributeRegister(kOverscanRegister);
    return table;
}

void VideoBios::setDacRegister(std::uint8_t index, DacColour colour) { vga_.setDacEntry(index, colour); }

DacColour VideoBios::dacRegister(std::uint8_t index) const { return vga_.dacEntry(index); }

void VideoBios::setDacBlock(std::uint8_t first, std::span<const std::uint8_t> rgb) {
    std::uint8_t index = first;
    for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3, ++index)
        vga_.setDacEntry(index, {rgb[i], rgb[i + 1], rgb[i + 2]});
}

void VideoBios::readDacBlock(std::uint8_t first, std::span<std::uint8_t> rgb) const {
    std::uint8_t index = first;
    for (std::size_t i = 0; i + 3 <= rgb.size(); i += 3, ++index) {
        const DacColour colour = vga_.dacEntry(index);
        rgb[i] = colour.red;
        rgb[i + 1] = colour.green;
        rgb[i + 2] = colour.blue;
    }
}

std::uint8_t VideoBios::greyOf(DacColour c) {
    return static_cast<std::uint8_t>((77u * c.red + 151u * c.green + 28u * c.blue + 128u) >> 8);
}

// The BIOS steps the DAC's 8-bit index, so a range past 255 continues at 0; since a grey stays
// the same grey, more than 256 registers do no more than 256.
void VideoBios::sumToGrey(std::uint16_t first, std::uint16_t count) {
    const unsigned registers = std::min<unsigned>(count, 256);
    for (unsigned i = 0; i < registers; ++i) {
        const auto index = static_cast<std::uint8_t>(first + i);
        const std::uint8_t grey = greyOf(vga_.dacEntry(index));
        vga_.setDacEntry(index, {grey, grey, grey});
    }
}

void VideoBios::int10(VideoBiosRegisters& regs, std::span<std::uint8_t> esDx) {
    switch (regs.ah()) {
    case 0x00:
        setMode(regs.al());
        break;
    case 0x0F:
        regs.ax = static_cast<std::uint16_t>(kColumns << 8 | mode_);
        regs.bx = withHigh(regs.bx, 0);  // display page 0
        break;
    case 0x10:
        paletteService(regs, esDx);
        break;
    default:
        break;
    }
}

void VideoBios::paletteService(VideoBiosRegisters& regs, std::span<std::uint8_t> esDx) {
    switch (regs.al()) {
    case 0x00:
        setPaletteRegister(regs.bl(), regs.bh());
        break;
    case 0x01:
        setPaletteRegister(kOverscanRegister, regs.bh());
        break;
    case 0x02:
        if (esDx.size() >= kPaletteTableSize)
            setPaletteRegisters(std::span<const std::uint8_t, kPaletteTableSize>(esDx.data(), kPaletteTableSize));
        break;
    case 0x07:
        regs.bx = withHigh(regs.bx, paletteRegister(regs.bl()));
        break;
    case 0x08:
        regs.bx = withHigh(regs.bx, paletteRegister(kOverscanRegister));
        break;
    case 0x09:
        if (esDx.size() >= kPaletteTableSize) std::ranges::copy(paletteRegisters(), esDx.begin());
        break;
    case 0x10:
        setDacRegister(regs.bl(), {regs.dh(), regs.ch(), regs.cl()});
        break;
    case 0x12:
        if (esDx.size() >= 3u * regs.cx) setDacBlock(regs.bl(), esDx.first(3u * regs.cx));
        break;
    case 0x15: {
        const DacColour colour = dacRegister(regs.bl());
        regs.dx = withHigh(regs.dx, colour.red);
        regs.cx = static_cast<std::uint16_t>(colour.green << 8 | colour.blue);
        break;
    }
    case 0x17:
        if (esDx.size() >= 3u * regs.cx) readDacBlock(regs.bl(), esDx.first(3u * regs.cx));
        break;
    case 0x1B:
        sumToGrey(regs.bx, regs.cx);
        break;
    default:
        break;
    }
}

}  // namespace machine
