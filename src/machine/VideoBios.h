#pragma once
#include <array>
#include <cstdint>
#include <span>

#include "machine/Vga.h"

namespace machine {

// The registers an int 10h call reads and fills.
struct VideoBiosRegisters {
    std::uint16_t ax = 0;
    std::uint16_t bx = 0;
    std::uint16_t cx = 0;
    std::uint16_t dx = 0;

    std::uint8_t ah() const { return static_cast<std::uint8_t>(ax >> 8); }
    std::uint8_t al() const { return static_cast<std::uint8_t>(ax); }
    std::uint8_t bh() const { return static_cast<std::uint8_t>(bx >> 8); }
    std::uint8_t bl() const { return static_cast<std::uint8_t>(bx); }
    std::uint8_t ch() const { return static_cast<std::uint8_t>(cx >> 8); }
    std::uint8_t cl() const { return static_cast<std::uint8_t>(cx); }
    std::uint8_t dh() const { return static_cast<std::uint8_t>(dx >> 8); }
};

// The video services of the BIOS (interrupt 10h) on the VGA card: mode set and query, the
// attribute palette registers and the DAC. The machine starts in text mode 03h, as after POST.
class VideoBios {
public:
    static constexpr std::uint8_t kTextMode = 0x03;
    static constexpr std::uint8_t kGraphicsMode = 0x12;
    // Bit 7 of the mode number asks the BIOS to keep video memory as it is.
    static constexpr std::uint8_t kKeepMemory = 0x80;
    static constexpr std::uint8_t kColumns = 80;
    static constexpr std::uint8_t kOverscanRegister = Vga::kAcOverscan;
    static constexpr std::size_t kPaletteTableSize = 17;  // 16 palette registers, then overscan

    explicit VideoBios(Vga& vga);

    // AH = 00h. Mode 12h clears the planes (unless bit 7 is set); both modes reload the default
    // palette registers and DAC. Any other mode is not offered: nothing changes, answers false.
    bool setMode(std::uint8_t mode);
    // AH = 0Fh: the mode in force.
    std::uint8_t mode() const { return mode_; }
    bool graphicsShown() const { return mode_ == kGraphicsMode; }

    // AX = 1000h / 1007h: register 0..0Fh is a palette register, 10h..14h the other attribute
    // registers (11h the overscan colour); higher numbers are ignored and read as 0.
    void setPaletteRegister(std::uint8_t index, std::uint8_t value);
    std::uint8_t paletteRegister(std::uint8_t index) const;
    // AX = 1002h / 1009h: the 16 palette registers and the overscan register.
    void setPaletteRegisters(std::span<const std::uint8_t, kPaletteTableSize> table);
    std::array<std::uint8_t, kPaletteTableSize> paletteRegisters() const;

    // AX = 1010h / 1015h, and the blocks of 1012h / 1017h (red, green, blue per entry; the
    // entry number wraps after 255 as the DAC's own index does).
    void setDacRegister(std::uint8_t index, DacColour colour);
    DacColour dacRegister(std::uint8_t index) const;
    void setDacBlock(std::uint8_t first, std::span<const std::uint8_t> rgb);
    void readDacBlock(std::uint8_t first, std::span<std::uint8_t> rgb) const;

    // AX = 101Bh: DAC registers first .. first + count - 1 become the grey of their own
    // luminance (30 % red, 59 % green, 11 % blue, rounded) in all three components.
    void sumToGrey(std::uint16_t first, std::uint16_t count);
    static std::uint8_t greyOf(DacColour colour);

    // Register-level entry: esDx is the memory that ES:DX points to, for the table services
    // (empty when the caller has none); a table too short for the call leaves everything alone.
    // Unknown functions change nothing.
    void int10(VideoBiosRegisters& regs, std::span<std::uint8_t> esDx = {});

private:
    void loadModeRegisters(std::uint8_t mode);
    void paletteService(VideoBiosRegisters& regs, std::span<std::uint8_t> esDx);

    Vga& vga_;
    std::uint8_t mode_ = kTextMode;
};

}  // namespace machine
