// The card's registers as the program reaches them through the ports.
#include <gtest/gtest.h>

#include <iterator>

#include "VgaTestRig.h"

namespace machine::vga_test {
namespace {

TEST(VgaPorts, SixteenBitOutSetsIndexThenRegister) {
    VgaRig rig;
    rig.bus.outw(0x3CE, 0x0A05);
    rig.bus.outw(0x3C4, 0x0302);
    EXPECT_EQ(rig.vga.graphicsRegister(5), 0x0A);
    EXPECT_EQ(rig.bus.inb(0x3CE), 0x05);
    EXPECT_EQ(rig.bus.inb(0x3CF), 0x0A);
    EXPECT_EQ(rig.vga.sequencerRegister(2), 0x03);
    EXPECT_EQ(rig.bus.inb(0x3C5), 0x03);
}

// A drawing's register writes, as 16-bit OUTs and as the two byte OUTs they stand for, with
// repeats of values the registers hold: the card ends in the same state, and paints the same.
TEST(VgaPorts, SixteenBitOutsDoWhatTheirTwoByteOutsDo) {
    const std::uint16_t writes[][2] = {
        {0x3C4, 0x0F02}, {0x3CE, 0x0F01}, {0x3CE, 0x0500}, {0x3CE, 0x8108}, {0x3CE, 0x8108},
        {0x3CE, 0x0A05}, {0x3CE, 0x0A05}, {0x3CE, 0x0007}, {0x3CE, 0x1803}, {0x3CE, 0x3C08},
        {0x3C4, 0x0602}, {0x3C4, 0x0602}, {0x3CE, 0x0305}, {0x3CE, 0xFF08}, {0x3CE, 0x0203},
        {0x3C4, 0x0001}, {0x3CE, 0x0204}, {0x3CE, 0x0018}, {0x3CE, 0x0100}, {0x3CE, 0x0005},
    };
    VgaRig byWords, byBytes;
    for (std::size_t i = 0; i < std::size(writes); ++i) {
        const auto port = writes[i][0];
        const auto value = writes[i][1];
        byWords.bus.outw(port, value);
        byBytes.bus.outb(port, static_cast<std::uint8_t>(value));
        byBytes.bus.outb(static_cast<std::uint16_t>(port + 1), static_cast<std::uint8_t>(value >> 8));
        const auto offset = static_cast<std::uint16_t>(80 * i + 3);
        for (VgaRig* rig : {&byWords, &byBytes}) {
            (void)rig->vga.readMemory(static_cast<std::uint16_t>(offset + 80));
            rig->vga.writeMemory(offset, static_cast<std::uint8_t>(0x5A + i));
        }
        for (std::uint8_t index = 0; index < 16; ++index)
            ASSERT_EQ(byWords.vga.graphicsRegister(index), byBytes.vga.graphicsRegister(index)) << i;
        for (std::uint8_t index = 0; index < 8; ++index)
            ASSERT_EQ(byWords.vga.sequencerRegister(index), byBytes.vga.sequencerRegister(index)) << i;
        ASSERT_EQ(byWords.bus.inb(0x3CE), byBytes.bus.inb(0x3CE)) << i;
        ASSERT_EQ(byWords.bus.inb(0x3C4), byBytes.bus.inb(0x3C4)) << i;
        for (int plane = 0; plane < 4; ++plane)
            ASSERT_EQ(byWords.vga.planeByte(plane, offset), byBytes.vga.planeByte(plane, offset)) << i;
    }
    EXPECT_EQ(byWords.clock.now(), byBytes.clock.now());
    EXPECT_EQ(byWords.bus.accessCount(), byBytes.bus.accessCount());
}

TEST(VgaPorts, EveryGraphicsControllerRegisterIsKept) {
    VgaRig rig;
    for (std::uint8_t index = 0; index <= 8; ++index) rig.graphics(index, static_cast<std::uint8_t>(0x10 + index));
    for (std::uint8_t index = 0; index <= 8; ++index) EXPECT_EQ(rig.vga.graphicsRegister(index), 0x10 + index);
}

TEST(VgaDac, WriteIndexAutoIncrementsAfterEveryThirdValue) {
    VgaRig rig;
    rig.bus.outb(0x3C8, 10);
    for (int value : {1, 2, 3, 4, 5, 0xFF}) rig.bus.outb(0x3C9, static_cast<std::uint8_t>(value));
    EXPECT_EQ(rig.vga.dacEntry(10), (DacColour{1, 2, 3}));
    EXPECT_EQ(rig.vga.dacEntry(11), (DacColour{4, 5, 63}));  // the DAC keeps 6 bits
    EXPECT_EQ(rig.bus.inb(0x3C8), 12);

    // Two values of an unfinished entry change nothing yet.
    const DacColour before = rig.vga.dacEntry(12);
    rig.bus.outb(0x3C9, 7);
    rig.bus.outb(0x3C9, 8);
    EXPECT_EQ(rig.vga.dacEntry(12), before);
}

TEST(VgaDac, ReadIndexAutoIncrementsAndWrapsAfter255) {
    VgaRig rig;
    rig.vga.setDacEntry(255, {9, 8, 7});
    rig.vga.setDacEntry(0, {1, 2, 3});
    rig.bus.outb(0x3C7, 255);
    EXPECT_EQ(rig.bus.inb(0x3C7), 0x03);  // the DAC is in read mode
    std::vector<int> read;
    for (int i = 0; i < 6; ++i) read.push_back(rig.bus.inb(0x3C9));
    EXPECT_EQ(read, (std::vector<int>{9, 8, 7, 1, 2, 3}));

    rig.bus.outb(0x3C8, 0);
    EXPECT_EQ(rig.bus.inb(0x3C7), 0x00);  // write mode
}

TEST(VgaDac, NewIndexRestartsAtRed) {
    VgaRig rig;
    const DacColour before = rig.vga.dacEntry(5);
    rig.bus.outb(0x3C8, 5);
    rig.bus.outb(0x3C9, 30);
    rig.bus.outb(0x3C8, 6);
    for (int value : {10, 20, 30}) rig.bus.outb(0x3C9, static_cast<std::uint8_t>(value));
    EXPECT_EQ(rig.vga.dacEntry(6), (DacColour{10, 20, 30}));
    EXPECT_EQ(rig.vga.dacEntry(5), before);
}

TEST(VgaAttribute, InputStatusReadResetsTheFlipFlopToIndex) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    rig.bus.outb(0x3C0, 0x06);  // index, half done
    EXPECT_TRUE(rig.vga.attributeExpectsData());
    rig.bus.inb(0x3DA);
    EXPECT_FALSE(rig.vga.attributeExpectsData());

    rig.bus.outb(0x3C0, 0x03);  // index 3, palette in the CPU's hands
    rig.bus.outb(0x3C0, 0x2A);  // data
    EXPECT_FALSE(rig.vga.attributeExpectsData());
    EXPECT_EQ(rig.vga.attributeRegister(3), 0x2A);
    EXPECT_EQ(rig.bus.inb(0x3C0), 0x03);
    EXPECT_EQ(rig.bus.inb(0x3C1), 0x2A);

    rig.bus.outb(0x3C0, 0x34);  // index 14h with the display given the palette back
    rig.bus.outb(0x3C0, 0x00);
    EXPECT_EQ(rig.bus.inb(0x3C0), 0x34);
}

TEST(VgaAttribute, PaletteInTheCpusHandsBlanksThePicture) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    rig.graphics(1, 0x0F);
    rig.graphics(0, 0x0F);
    rig.vga.writeMemory(0, 0xFF);
    EXPECT_EQ(rig.picture()[0], 0xFFFFFFu);

    rig.bus.inb(0x3DA);
    rig.bus.outb(0x3C0, 0x0F);  // palette register 15, display off while the CPU holds it
    rig.bus.outb(0x3C0, 0x3F);
    EXPECT_EQ(rig.picture()[0], 0u);

    rig.bus.outb(0x3C0, 0x20);
    EXPECT_EQ(rig.picture()[0], 0xFFFFFFu);
}

TEST(VgaPorts, ReleasesItsPortsWhenRemoved) {
    VirtualClock clock;
    IoBus bus{clock};
    {
        Vga vga{bus, clock};
        bus.outb(0x3C4, 2);
        EXPECT_EQ(bus.inb(0x3C4), 2);
    }
    EXPECT_EQ(bus.inb(0x3C4), 0xFF);
}

}  // namespace
}  // namespace machine::vga_test
