// The int 10h video services on the card.
#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "VgaTestRig.h"

namespace machine::vga_test {
namespace {

VideoBiosRegisters call(VgaRig& rig, std::uint16_t ax, std::uint16_t bx = 0, std::uint16_t cx = 0, std::uint16_t dx = 0,
                        std::span<std::uint8_t> table = {}) {
    VideoBiosRegisters regs{ax, bx, cx, dx};
    rig.bios.int10(regs, table);
    return regs;
}

TEST(VideoBios, StartsInTextModeAndReportsTheModeInForce) {
    VgaRig rig;
    EXPECT_EQ(call(rig, 0x0F00).ax, 0x5003);
    call(rig, 0x0012);
    EXPECT_EQ(rig.bios.mode(), 0x12);
    EXPECT_EQ(call(rig, 0x0F00).ax, 0x5012);
}

TEST(VideoBios, Mode12hLoadsTheDefaultPaletteRegistersAndDac) {
    VgaRig rig;
    rig.vga.setAttributeRegister(6, 6);
    rig.vga.setDacEntry(20, {1, 1, 1});
    call(rig, 0x0012);

    const std::array<std::uint8_t, 17> registers = {0, 1, 2, 3, 4, 5, 20, 7, 56, 57, 58, 59, 60, 61, 62, 63, 0};
    EXPECT_EQ(rig.bios.paletteRegisters(), registers);

    EXPECT_EQ(rig.vga.dacEntry(0), (DacColour{0, 0, 0}));
    EXPECT_EQ(rig.vga.dacEntry(7), (DacColour{42, 42, 42}));
    EXPECT_EQ(rig.vga.dacEntry(20), (DacColour{42, 21, 0}));
    const std::array<DacColour, 8> bright = {{{21, 21, 21},
                                              {21, 21, 63},
                                              {21, 63, 21},
                                              {21, 63, 63},
                                              {63, 21, 21},
                                              {63, 21, 63},
                                              {63, 63, 21},
                                              {63, 63, 63}}};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(rig.vga.dacEntry(static_cast<std::uint8_t>(56 + i)), bright[i]) << 56 + i;
    EXPECT_EQ(rig.vga.dacEntry(255), (DacColour{0, 0, 0}));
}

TEST(VideoBios, Mode12hLeavesTheRegistersInTheDrawingCodesNormalState) {
    VgaRig rig;
    rig.graphics(5, 0x0A);
    rig.graphics(8, 0x01);
    rig.mapMask(0x01);
    rig.bios.setMode(0x12);
    EXPECT_EQ(rig.vga.sequencerRegister(2), 0x0F);
    EXPECT_EQ(rig.vga.graphicsRegister(8), 0xFF);
    EXPECT_EQ(rig.vga.graphicsRegister(5), 0x00);
    EXPECT_EQ(rig.vga.graphicsRegister(3), 0x00);
    EXPECT_EQ(rig.vga.graphicsRegister(7), 0x0F);
}

TEST(VideoBios, Mode12hClearsThePlanesUnlessBit7AsksToKeepThem) {
    VgaRig rig;
    rig.vga.setPlaneByte(2, 1234, 0x5A);
    rig.bios.setMode(0x92);
    EXPECT_EQ(rig.bios.mode(), 0x12);
    EXPECT_EQ(rig.vga.planeByte(2, 1234), 0x5A);
    rig.bios.setMode(0x12);
    EXPECT_EQ(rig.vga.planeByte(2, 1234), 0x00);
}

TEST(VideoBios, ModesItDoesNotOfferChangeNothing) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    rig.bios.setPaletteRegister(1, 9);
    EXPECT_FALSE(rig.bios.setMode(0x13));
    EXPECT_EQ(rig.bios.mode(), 0x12);
    EXPECT_EQ(rig.bios.paletteRegister(1), 9);
}

TEST(VideoBios, PaletteRegisterServices) {
    VgaRig rig;
    call(rig, 0x0012);
    call(rig, 0x1000, 0x2A03);  // BL register 3, BH value
    EXPECT_EQ(call(rig, 0x1007, 0x0003).bx, 0x2A03);
    call(rig, 0x1001, 0x0500);
    EXPECT_EQ(call(rig, 0x1008).bx >> 8, 0x05);

    std::vector<std::uint8_t> table = {15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0, 33};
    call(rig, 0x1002, 0, 0, 0, table);
    std::vector<std::uint8_t> read(17, 0xEE);
    call(rig, 0x1009, 0, 0, 0, read);
    EXPECT_EQ(read, table);

    // A table too short for the call leaves the registers alone.
    std::vector<std::uint8_t> shortTable(16, 0);
    call(rig, 0x1002, 0, 0, 0, shortTable);
    EXPECT_EQ(rig.bios.paletteRegister(0), 15);
}

TEST(VideoBios, DacRegisterServices) {
    VgaRig rig;
    call(rig, 0x1010, 0x0021, 0x0203, 0x0100);  // entry 21h := red DH, green CH, blue CL
    EXPECT_EQ(rig.vga.dacEntry(0x21), (DacColour{1, 2, 3}));
    const auto regs = call(rig, 0x1015, 0x0021);
    EXPECT_EQ(regs.dx >> 8, 1);
    EXPECT_EQ(regs.cx, 0x0203);

    std::vector<std::uint8_t> block = {10, 11, 12, 20, 21, 22};
    call(rig, 0x1012, 254, 2, 0, block);
    EXPECT_EQ(rig.vga.dacEntry(254), (DacColour{10, 11, 12}));
    EXPECT_EQ(rig.vga.dacEntry(255), (DacColour{20, 21, 22}));
    std::vector<std::uint8_t> read(6, 0);
    call(rig, 0x1017, 254, 2, 0, read);
    EXPECT_EQ(read, block);
}

struct GreyCase {
    DacColour colour;
    std::uint8_t grey;
};

TEST(VideoBios, GreyOfWeighsRedGreenAndBlueAsTheBiosDoes) {
    const GreyCase cases[] = {
        {{0, 0, 0}, 0},  {{63, 63, 63}, 63}, {{63, 0, 0}, 19},   {{0, 63, 0}, 37},
        {{0, 0, 63}, 7}, {{42, 21, 0}, 25},  {{21, 21, 63}, 26}, {{47, 63, 40}, 56},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VideoBios::greyOf(c.colour), c.grey)
            << int(c.colour.red) << "," << int(c.colour.green) << "," << int(c.colour.blue);
}

TEST(VideoBios, GreySumOfRegisters0To254LeavesRegister255) {
    VgaRig rig;
    call(rig, 0x0012);
    rig.vga.setDacEntry(255, {10, 20, 30});
    rig.vga.setDacEntry(100, {63, 0, 0});
    call(rig, 0x101B, 0, 255);
    EXPECT_EQ(rig.vga.dacEntry(255), (DacColour{10, 20, 30}));
    EXPECT_EQ(rig.vga.dacEntry(0), (DacColour{0, 0, 0}));
    EXPECT_EQ(rig.vga.dacEntry(63), (DacColour{63, 63, 63}));
    EXPECT_EQ(rig.vga.dacEntry(20), (DacColour{25, 25, 25}));
    EXPECT_EQ(rig.vga.dacEntry(100), (DacColour{19, 19, 19}));
}

TEST(VideoBios, GreySumTouchesOnlyRegistersBxToBxPlusCxMinus1) {
    VgaRig rig;
    for (int i = 0; i < 256; ++i) rig.vga.setDacEntry(static_cast<std::uint8_t>(i), {63, 0, 0});
    call(rig, 0x101B, 10, 5);
    for (int i = 0; i < 256; ++i) {
        const DacColour expected = i >= 10 && i < 15 ? DacColour{19, 19, 19} : DacColour{63, 0, 0};
        EXPECT_EQ(rig.vga.dacEntry(static_cast<std::uint8_t>(i)), expected) << i;
    }
    call(rig, 0x101B, 20, 0);
    EXPECT_EQ(rig.vga.dacEntry(20), (DacColour{63, 0, 0}));
}

TEST(VideoBios, GreySumPastEntry255ContinuesAtZeroLikeTheDacIndex) {
    VgaRig rig;
    for (int i = 0; i < 256; ++i) rig.vga.setDacEntry(static_cast<std::uint8_t>(i), {0, 63, 0});
    rig.bios.sumToGrey(254, 0xFFFF);
    for (int i = 0; i < 256; ++i) EXPECT_EQ(rig.vga.dacEntry(static_cast<std::uint8_t>(i)), (DacColour{37, 37, 37}));
}

TEST(VideoBios, UnknownServicesChangeNothing) {
    VgaRig rig;
    call(rig, 0x0012);
    auto regs = call(rig, 0x1099, 0x1234, 0x5678, 0x9ABC);
    EXPECT_EQ(regs.ax, 0x1099);
    EXPECT_EQ(regs.bx, 0x1234);
    call(rig, 0x4F02, 0x0101);
    EXPECT_EQ(rig.bios.mode(), 0x12);
}

}  // namespace
}  // namespace machine::vga_test
