// What a CPU write to A000h does to the four planes, for each write mode, and what a read answers.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <ostream>

#include "VgaTestRig.h"

namespace machine::vga_test {
namespace {

using Planes = std::array<std::uint8_t, 4>;

constexpr std::uint16_t kLatchSource = 0x0100;
constexpr std::uint16_t kTarget = 0x0200;
constexpr Planes kLatches = {0xF0, 0xCC, 0xAA, 0x0F};
constexpr Planes kTargetBefore = {0x11, 0x22, 0x33, 0x44};

struct WriteCase {
    const char* name;
    std::uint8_t mode;  // GC 5
    std::uint8_t setReset;
    std::uint8_t enableSetReset;
    std::uint8_t rotateFunction;  // GC 3
    std::uint8_t bitMask;
    std::uint8_t mapMask;
    std::uint8_t cpuByte;
    Planes expected;
};

std::ostream& operator<<(std::ostream& out, const WriteCase& c) { return out << c.name; }

class VgaWriteModeTest : public ::testing::TestWithParam<WriteCase> {};

TEST_P(VgaWriteModeTest, WritesThePlanesFromLatchesRegistersAndCpuByte) {
    const WriteCase& c = GetParam();
    VgaRig rig;
    rig.bios.setMode(0x12);
    for (int plane = 0; plane < 4; ++plane) {
        rig.vga.setPlaneByte(plane, kLatchSource, kLatches[plane]);
        rig.vga.setPlaneByte(plane, kTarget, kTargetBefore[plane]);
    }
    rig.vga.readMemory(kLatchSource);  // loads the latches from another address than the target

    rig.graphics(0, c.setReset);
    rig.graphics(1, c.enableSetReset);
    rig.graphics(3, c.rotateFunction);
    rig.graphics(5, c.mode);
    rig.graphics(8, c.bitMask);
    rig.mapMask(c.mapMask);
    rig.vga.writeMemory(kTarget, c.cpuByte);

    for (int plane = 0; plane < 4; ++plane)
        EXPECT_EQ(rig.vga.planeByte(plane, kTarget), c.expected[plane]) << "plane " << plane;
}

// Latches F0 CC AA 0F; the target held 11 22 33 44 before the write.
INSTANTIATE_TEST_SUITE_P(
    Table, VgaWriteModeTest,
    ::testing::Values(
        WriteCase{"mode0_replace", 0x00, 0x0, 0x0, 0x00, 0xFF, 0x0F, 0x96, {0x96, 0x96, 0x96, 0x96}},
        WriteCase{"mode0_rotate_right_1", 0x00, 0x0, 0x0, 0x01, 0xFF, 0x0F, 0x81, {0xC0, 0xC0, 0xC0, 0xC0}},
        WriteCase{"mode0_rotate_right_4", 0x00, 0x0, 0x0, 0x04, 0xFF, 0x0F, 0x96, {0x69, 0x69, 0x69, 0x69}},
        WriteCase{
            "mode0_set_reset_on_enabled_planes", 0x00, 0x5, 0x3, 0x00, 0xFF, 0x0F, 0x96, {0xFF, 0x00, 0x96, 0x96}},
        WriteCase{"mode0_full_set_reset_ignores_cpu", 0x00, 0xC, 0xF, 0x00, 0xFF, 0x0F, 0x12, {0x00, 0x00, 0xFF, 0xFF}},
        WriteCase{"mode0_bit_mask_keeps_latches", 0x00, 0x0, 0x0, 0x00, 0x0F, 0x0F, 0x00, {0xF0, 0xC0, 0xA0, 0x00}},
        WriteCase{"mode0_and", 0x00, 0x0, 0x0, 0x08, 0xFF, 0x0F, 0x3C, {0x30, 0x0C, 0x28, 0x0C}},
        WriteCase{"mode0_or", 0x00, 0x0, 0x0, 0x10, 0xFF, 0x0F, 0x3C, {0xFC, 0xFC, 0xBE, 0x3F}},
        WriteCase{"mode0_xor", 0x00, 0x0, 0x0, 0x18, 0xFF, 0x0F, 0xFF, {0x0F, 0x33, 0x55, 0xF0}},
        WriteCase{"mode0_map_mask_spares_planes", 0x00, 0x0, 0x0, 0x00, 0xFF, 0x05, 0x96, {0x96, 0x22, 0x96, 0x44}},
        WriteCase{"mode1_copies_latches", 0x01, 0xF, 0xF, 0x18, 0x00, 0x0F, 0x00, {0xF0, 0xCC, 0xAA, 0x0F}},
        WriteCase{"mode1_map_mask", 0x01, 0x0, 0x0, 0x00, 0xFF, 0x02, 0x55, {0x11, 0xCC, 0x33, 0x44}},
        WriteCase{"mode2_colour_through_bit_mask", 0x02, 0x0, 0xF, 0x03, 0x81, 0x0F, 0x0A, {0x70, 0xCD, 0x2A, 0x8F}},
        WriteCase{"mode2_xor", 0x02, 0x0, 0x0, 0x18, 0xFF, 0x0F, 0xFF, {0x0F, 0x33, 0x55, 0xF0}},
        WriteCase{"mode2_read_mode1_as_glyphs_draw", 0x0A, 0x0, 0x0, 0x00, 0x3C, 0x0F, 0x06, {0xC0, 0xFC, 0xBE, 0x03}},
        WriteCase{"mode3_cpu_byte_narrows_bit_mask", 0x03, 0x6, 0x0, 0x00, 0x3C, 0x0F, 0xF0, {0xC0, 0xFC, 0xBA, 0x0F}},
        WriteCase{"mode3_rotated_cpu_byte", 0x03, 0xF, 0x0, 0x04, 0xFF, 0x0F, 0x0F, {0xF0, 0xFC, 0xFA, 0xFF}},
        WriteCase{"mode3_or", 0x03, 0x1, 0x0, 0x10, 0xFF, 0x0F, 0xFF, {0xFF, 0xCC, 0xAA, 0x0F}}),
    [](const ::testing::TestParamInfo<WriteCase>& param) { return std::string(param.param.name); });

struct ReadCase {
    const char* name;
    std::uint8_t mode;
    std::uint8_t readMap;
    std::uint8_t colourCompare;
    std::uint8_t colourDontCare;
    std::uint8_t expected;
};

std::ostream& operator<<(std::ostream& out, const ReadCase& c) { return out << c.name; }

class VgaReadModeTest : public ::testing::TestWithParam<ReadCase> {};

// The pixels of F0 CC AA 0F, left to right, have the colours 7 3 5 1 E A C 8.
TEST_P(VgaReadModeTest, AnswersByReadModeAndLoadsTheLatches) {
    const ReadCase& c = GetParam();
    VgaRig rig;
    rig.bios.setMode(0x12);
    for (int plane = 0; plane < 4; ++plane) rig.vga.setPlaneByte(plane, kTarget, kLatches[plane]);
    rig.graphics(4, c.readMap);
    rig.graphics(2, c.colourCompare);
    rig.graphics(7, c.colourDontCare);
    rig.graphics(5, c.mode);

    EXPECT_EQ(rig.vga.readMemory(kTarget), c.expected);
    for (int plane = 0; plane < 4; ++plane) EXPECT_EQ(rig.vga.latch(plane), kLatches[plane]);
}

INSTANTIATE_TEST_SUITE_P(Table, VgaReadModeTest,
                         ::testing::Values(ReadCase{"mode0_plane0", 0x00, 0, 0x0, 0xF, 0xF0},
                                           ReadCase{"mode0_plane2", 0x00, 2, 0x0, 0xF, 0xAA},
                                           ReadCase{"mode0_plane3_ignores_compare", 0x00, 3, 0x7, 0xF, 0x0F},
                                           ReadCase{"mode1_colour_7", 0x08, 0, 0x7, 0xF, 0x80},
                                           ReadCase{"mode1_colour_8", 0x08, 0, 0x8, 0xF, 0x01},
                                           ReadCase{"mode1_only_plane0_cared", 0x08, 0, 0x1, 0x1, 0xF0},
                                           ReadCase{"mode1_planes_1_and_3_cared", 0x08, 0, 0x2, 0xA, 0xC0},
                                           ReadCase{"mode1_nothing_cared_reads_all_ones", 0x08, 0, 0x5, 0x0, 0xFF},
                                           ReadCase{"mode1_colour_absent", 0x08, 0, 0x0, 0xF, 0x00}),
                         [](const ::testing::TestParamInfo<ReadCase>& param) { return std::string(param.param.name); });

TEST(VgaMemory, WritesReachEveryAddressOfThe64KPlanes) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    rig.graphics(0, 0x9);
    rig.graphics(1, 0xF);
    rig.vga.writeMemory(0xFFFF, 0x00);
    EXPECT_EQ(rig.vga.planeByte(0, 0xFFFF), 0xFF);
    EXPECT_EQ(rig.vga.planeByte(1, 0xFFFF), 0x00);
    EXPECT_EQ(rig.vga.planeByte(3, 0xFFFF), 0xFF);
}

}  // namespace
}  // namespace machine::vga_test
