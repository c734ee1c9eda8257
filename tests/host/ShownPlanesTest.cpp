#include "host/live/ShownPlanes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "machine/VgaTestRig.h"

namespace host {
namespace {

using machine::Vga;
using machine::vga_test::VgaRig;

Vga::Rows rowsOf(std::initializer_list<int> list) {
    Vga::Rows rows;
    for (int y : list) rows.set(static_cast<std::size_t>(y));
    return rows;
}

std::uint16_t offsetOfRow(int y) { return static_cast<std::uint16_t>(y * Vga::kBytesPerRow); }

struct Shown : testing::Test {
    VgaRig rig;
    ShownPlanes shown;
    Shown() {
        rig.bios.setMode(0x12);
        shown.differing(rig.vga, rig.vga.takeChangedRows());
    }
};

TEST_F(Shown, RowsWrittenBackToWhatTheyWereDoNotDifferAndRowsLeftChangedDo) {
    rig.vga.setPlaneByte(0, offsetOfRow(3), 0xFF);  // erased and drawn again
    rig.vga.setPlaneByte(0, offsetOfRow(3), 0x00);
    rig.vga.setPlaneByte(2, offsetOfRow(7) + 5, 0x81);  // a new digit
    EXPECT_EQ(shown.differing(rig.vga, rig.vga.takeChangedRows()), rowsOf({7}));
    // Taken as shown: written again to the same, the row no longer differs.
    rig.vga.setPlaneByte(2, offsetOfRow(7) + 5, 0x00);
    rig.vga.setPlaneByte(2, offsetOfRow(7) + 5, 0x81);
    EXPECT_EQ(shown.differing(rig.vga, rig.vga.takeChangedRows()), Vga::Rows());
}

TEST_F(Shown, EveryRowWrittenDiffersAfterAColourChangeAndAfterForgetting) {
    rig.bios.setPaletteRegister(4, 1);
    const Vga::Rows all = rig.vga.takeChangedRows();
    ASSERT_TRUE(all.all());
    EXPECT_EQ(shown.differing(rig.vga, all), all);

    shown.forget();
    EXPECT_EQ(shown.differing(rig.vga, rowsOf({2, 9})), rowsOf({2, 9}));
    EXPECT_EQ(shown.differing(rig.vga, rowsOf({2, 9})), Vga::Rows());
}

TEST_F(Shown, RenderingOnlyTheDifferingRowsGivesThePictureOfRenderingAll) {
    std::vector<std::uint32_t> frame = rig.picture();
    std::mt19937 random(11);
    for (int round = 0; round < 40; ++round) {
        for (int i = 0; i < 25; ++i) {
            const auto offset = static_cast<std::uint16_t>(random() % (Vga::kBytesPerRow * 12));
            const int plane = static_cast<int>(random() % 4);
            const std::uint8_t before = rig.vga.planeByte(plane, offset);
            rig.vga.setPlaneByte(plane, offset, static_cast<std::uint8_t>(random()));
            if (random() % 2) rig.vga.setPlaneByte(plane, offset, before);
        }
        if (round % 10 == 9) rig.bios.setPaletteRegister(static_cast<std::uint8_t>(round % 16), 0x3F);
        rig.vga.render(frame.data(), shown.differing(rig.vga, rig.vga.takeChangedRows()));
        ASSERT_EQ(frame, rig.picture()) << "round " << round;
    }
}

}  // namespace
}  // namespace host
