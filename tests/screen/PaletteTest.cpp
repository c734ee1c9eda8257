#include <gtest/gtest.h>

#include <array>

#include "ScreenTestRig.h"
#include "screen/Palette.h"

namespace screen_test {
namespace {

using machine::DacColour;

class PaletteTest : public ScreenRig {
protected:
    std::array<DacColour, 256> dac() {
        std::array<DacColour, 256> all{};
        for (int i = 0; i < 256; ++i) all[static_cast<size_t>(i)] = machine.vga().dacEntry(static_cast<uint8_t>(i));
        return all;
    }
    std::array<uint8_t, 17> registers() { return machine.videoBios().paletteRegisters(); }
    static DacColour colourOf(int logical) {
        const auto i = static_cast<size_t>(3 * logical);
        return {screen::ProgramPalette[i], screen::ProgramPalette[i + 1], screen::ProgramPalette[i + 2]};
    }

    screen::Palette palette{machine, library};
};

// On the standard mapping colour 6 is DAC entry 20 and colours 8..15 are entries 56..63.
TEST_F(PaletteTest, ProgramColoursGoToTheEntriesThePaletteRegistersName) {
    const auto before = dac();
    palette.SetPalette16(screen::ProgramPalette);
    const auto after = dac();
    const std::array<int, 16> entry{0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63};
    for (int c = 0; c < 16; ++c) EXPECT_EQ(after[static_cast<size_t>(entry[static_cast<size_t>(c)])], colourOf(c)) << c;
    EXPECT_EQ(after[6], before[6]);
    for (int i = 8; i < 56; ++i) {
        if (i != 20) {
            EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << i;
        }
    }
    for (int i = 64; i < 256; ++i) EXPECT_EQ(after[static_cast<size_t>(i)], before[static_cast<size_t>(i)]) << i;
}

TEST_F(PaletteTest, AnyMappingIsHonoured) {
    machine.videoBios().setPaletteRegister(3, 40);
    palette.SetPalette16(screen::ProgramPalette);
    EXPECT_EQ(machine.vga().dacEntry(40), colourOf(3));
}

TEST_F(PaletteTest, SaveThenRestoreLeavesDacAndRegistersAsFound) {
    machine.videoBios().setPaletteRegister(2, 33);  // a mapping of the program's own
    const auto dacBefore = dac();
    const auto registersBefore = registers();
    palette.SavePalette();

    palette.SetPalette16(screen::ProgramPalette);
    for (uint8_t i = 0; i < 16; ++i) machine.videoBios().setPaletteRegister(i, static_cast<uint8_t>(63 - i));
    palette.RestorePalette();

    EXPECT_EQ(registers(), registersBefore);
    EXPECT_EQ(dac(), dacBefore);
}

TEST_F(PaletteTest, GreyKeepsBlackWhiteAndRegister255) {
    palette.SetPalette16(screen::ProgramPalette);
    machine.outb(0x3C8, 255);
    for (int v : {11, 22, 33}) machine.outb(0x3C9, static_cast<uint8_t>(v));
    palette.SetGreyPalette();

    EXPECT_EQ(machine.vga().dacEntry(0), (DacColour{0, 0, 0}));
    EXPECT_EQ(machine.vga().dacEntry(63), (DacColour{63, 63, 63}));
    EXPECT_EQ(machine.vga().dacEntry(255), (DacColour{11, 22, 33}));
    const DacColour two = machine.vga().dacEntry(2);  // 47, 63, 40
    EXPECT_EQ(two.red, two.green);
    EXPECT_EQ(two.green, two.blue);
    EXPECT_EQ(two.red, machine::VideoBios::greyOf(colourOf(2)));
}

}  // namespace
}  // namespace screen_test
