// The picture the card shows, compared pixel by pixel after drawing through its registers.
#include <gtest/gtest.h>

#include <vector>

#include "VgaTestRig.h"

namespace machine::vga_test {
namespace {

constexpr int kWidth = Vga::kWidth;
constexpr int kHeight = Vga::kHeight;

std::uint16_t offsetOf(int x, int y) { return static_cast<std::uint16_t>(y * 80 + x / 8); }

// Colour indices, the expected picture.
struct Canvas {
    std::vector<int> colour = std::vector<int>(static_cast<std::size_t>(kWidth) * kHeight, 0);
    void set(int x, int y, int c) { colour[static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x)] = c; }
};

// Write mode 2: the CPU byte is the colour, the bit mask picks the pixels.
void fillBoxWriteMode2(VgaRig& rig, int x1, int y1, int x2, int y2, std::uint8_t colour) {
    rig.graphics(5, 0x02);
    for (int y = y1; y <= y2; ++y)
        for (int byte = x1 / 8; byte <= x2 / 8; ++byte) {
            std::uint8_t mask = 0;
            for (int x = byte * 8; x < byte * 8 + 8; ++x)
                if (x >= x1 && x <= x2) mask = static_cast<std::uint8_t>(mask | 0x80 >> (x % 8));
            rig.graphics(8, mask);
            const auto offset = static_cast<std::uint16_t>(y * 80 + byte);
            rig.vga.readMemory(offset);
            rig.vga.writeMemory(offset, colour);
        }
    rig.graphics(8, 0xFF);
    rig.graphics(5, 0x00);
}

// Write mode 0 with set/reset on all planes: the bit mask alone chooses the pixels.
void setResetWrite(VgaRig& rig, std::uint16_t offset, std::uint8_t bitMask, std::uint8_t colour) {
    rig.graphics(0, colour);
    rig.graphics(1, 0x0F);
    rig.graphics(8, bitMask);
    rig.vga.readMemory(offset);
    rig.vga.writeMemory(offset, 0x00);
    rig.graphics(1, 0x00);
    rig.graphics(8, 0xFF);
}

// Write mode 3 as the program's lines use it: read to latch, write the pixel pattern.
void writeMode3(VgaRig& rig, std::uint16_t offset, std::uint8_t pattern, std::uint8_t colour) {
    rig.graphics(0, colour);
    rig.graphics(5, 0x03);
    rig.vga.readMemory(offset);
    rig.vga.writeMemory(offset, pattern);
    rig.graphics(5, 0x00);
}

void expectPicture(const VgaRig& rig, const Canvas& expected, const std::uint32_t (&colours)[16]) {
    const auto rgb = rig.picture();
    int wrong = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const auto i = static_cast<std::size_t>(y) * kWidth + static_cast<std::size_t>(x);
            if (rgb[i] != colours[expected.colour[i]] && ++wrong <= 5)
                ADD_FAILURE() << "pixel (" << x << ", " << y << ") is " << std::hex << rgb[i] << ", expected "
                              << colours[expected.colour[i]];
        }
    EXPECT_EQ(wrong, 0);
}

TEST(VgaRender, ShowsRegisterLevelDrawingsPixelByPixel) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    Canvas expected;

    fillBoxWriteMode2(rig, 5, 10, 20, 12, 9);
    for (int y = 10; y <= 12; ++y)
        for (int x = 5; x <= 20; ++x) expected.set(x, y, 9);

    // A horizontal line of whole bytes and a vertical one through bit mask 80h.
    for (int byte = 0; byte < 2; ++byte) setResetWrite(rig, offsetOf(byte * 8, 30), 0xFF, 12);
    for (int x = 0; x < 16; ++x) expected.set(x, 30, 12);
    for (int y = 40; y < 50; ++y) setResetWrite(rig, offsetOf(96, y), 0x80, 14);
    for (int y = 40; y < 50; ++y) expected.set(96, y, 14);

    setResetWrite(rig, offsetOf(300, 200), 0x80 >> (300 % 8), 5);
    expected.set(300, 200, 5);

    // A line crossing the box: its pixels replace the box's colour, the rest of the byte stays.
    writeMode3(rig, offsetOf(8, 11), 0x3C, 6);
    for (int x = 10; x <= 13; ++x) expected.set(x, 11, 6);

    // The corners of the screen, in the bright colours.
    setResetWrite(rig, offsetOf(0, 0), 0x80, 15);
    expected.set(0, 0, 15);
    setResetWrite(rig, offsetOf(639, 479), 0x01, 8);
    expected.set(639, 479, 8);

    expectPicture(rig, expected, kDefaultColours);
}

TEST(VgaRender, PaletteRegistersThatDoNotMapColourToTheSameDacEntryAreHonoured) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    rig.bios.setPaletteRegister(3, 200);  // kept as 6 bits: DAC entry 8
    rig.bios.setPaletteRegister(4, 40);
    EXPECT_EQ(rig.vga.attributeRegister(3), 8);

    // As the program sets its palette: the DAC entry named by each palette register.
    auto setColour = [&](int colour, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
        rig.bus.outb(0x3C8, rig.bios.paletteRegister(static_cast<std::uint8_t>(colour)));
        rig.bus.outb(0x3C9, r);
        rig.bus.outb(0x3C9, g);
        rig.bus.outb(0x3C9, b);
    };
    setColour(3, 1, 2, 3);
    setColour(4, 10, 20, 30);
    setColour(6, 47, 63, 40);  // DAC entry 20
    setColour(8, 20, 20, 20);  // DAC entry 56
    EXPECT_EQ(rig.vga.dacEntry(20), (DacColour{47, 63, 40}));
    EXPECT_EQ(rig.vga.dacEntry(56), (DacColour{20, 20, 20}));

    Canvas expected;
    const int colours[] = {3, 4, 6, 8};
    for (int i = 0; i < 4; ++i) {
        setResetWrite(rig, offsetOf(8 * i, 0), 0xFF, static_cast<std::uint8_t>(colours[i]));
        for (int x = 8 * i; x < 8 * i + 8; ++x) expected.set(x, 0, colours[i]);
    }
    std::uint32_t shown[16];
    std::copy(std::begin(kDefaultColours), std::end(kDefaultColours), shown);
    shown[3] = 0x04080C;  // 6-bit to 8-bit repeats the top bits: 1 -> 4, 2 -> 8, 3 -> 12
    shown[4] = 0x285179;  // 10 -> 40, 20 -> 81, 30 -> 121
    shown[6] = 0xBEFFA2;
    shown[8] = 0x515151;
    expectPicture(rig, expected, shown);
}

// Entering the graphics mode clears every cell written since the last clear, those past the
// visible picture too, unless the mode is asked to keep memory; clearing planes still blank
// leaves them blank.
TEST(VgaRender, AModeSetClearsWhatWasWrittenUnlessMemoryIsKept) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    rig.bios.setMode(0x12);
    for (const std::uint16_t offset :
         {std::uint16_t{0}, std::uint16_t{38399}, std::uint16_t{38400}, std::uint16_t{0xFFFF}}) {
        const auto expectCell = [&](std::uint8_t value, const char* when) {
            for (int plane = 0; plane < 4; ++plane)
                EXPECT_EQ(rig.vga.planeByte(plane, offset), value)
                    << when << ", offset " << offset << ", plane " << plane;
        };
        expectCell(0x00, "before");
        rig.mapMask(0x0F);
        rig.vga.writeMemory(offset, 0xA5);
        expectCell(0xA5, "written");
        rig.bios.setMode(0x12 | VideoBios::kKeepMemory);
        expectCell(0xA5, "memory kept");
        rig.bios.setMode(0x12);
        expectCell(0x00, "cleared");
        rig.vga.writeMemory(offset, 0x5A);
        rig.bios.setMode(0x03);
        rig.bios.setMode(0x12);
        expectCell(0x00, "cleared after text mode");
    }
}

TEST(VgaRender, TextModeShowsNoPlanes) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    setResetWrite(rig, 0, 0xFF, 15);
    rig.bios.setMode(0x03);
    for (std::uint32_t pixel : rig.picture()) ASSERT_EQ(pixel, 0u);
}

TEST(VgaRender, ChangeFlagIsRaisedOnlyByWhatChangesThePicture) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    EXPECT_TRUE(rig.vga.takeChangedRows().any());
    EXPECT_FALSE(rig.vga.takeChangedRows().any());

    rig.vga.writeMemory(100, 0x00);  // zero over zero
    rig.graphics(8, 0x0F);
    EXPECT_FALSE(rig.vga.takeChangedRows().any());

    rig.vga.writeMemory(100, 0xFF);
    EXPECT_TRUE(rig.vga.takeChangedRows().any());

    rig.bus.outb(0x3C8, 7);
    for (std::uint8_t v : {std::uint8_t{1}, std::uint8_t{2}, std::uint8_t{3}}) rig.bus.outb(0x3C9, v);
    EXPECT_TRUE(rig.vga.takeChangedRows().any());

    rig.bios.setPaletteRegister(2, 9);
    EXPECT_TRUE(rig.vga.takeChangedRows().any());
    rig.bios.setPaletteRegister(2, 9);
    EXPECT_FALSE(rig.vga.takeChangedRows().any());
}

TEST(VgaRender, ChangedRowsAreTheRowsWrittenAndEveryRowAfterAColourChange) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    EXPECT_TRUE(rig.vga.takeChangedRows().all());
    EXPECT_TRUE(rig.vga.takeChangedRows().none());

    setResetWrite(rig, offsetOf(8, 3), 0xFF, 4);
    setResetWrite(rig, offsetOf(632, 479), 0xFF, 4);
    rig.vga.writeMemory(static_cast<std::uint16_t>(80 * 480 + 5), 0xFF);  // past the picture
    Vga::Rows expected;
    expected.set(3).set(479);
    EXPECT_EQ(rig.vga.takeChangedRows(), expected);

    rig.bios.setPaletteRegister(4, 1);
    EXPECT_TRUE(rig.vga.takeChangedRows().all());
}

TEST(VgaRender, RenderingSomeRowsLeavesTheOthersAsTheyWere) {
    VgaRig rig;
    rig.bios.setMode(0x12);
    for (int y : {3, 4}) setResetWrite(rig, offsetOf(0, y), 0xFF, 15);
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(kWidth) * kHeight, 0x123456);
    Vga::Rows rows;
    rows.set(3);
    rig.vga.render(rgb.data(), rows);
    EXPECT_EQ(rgb[3 * kWidth + 0], kDefaultColours[15]);
    EXPECT_EQ(rgb[3 * kWidth + 8], kDefaultColours[0]);
    EXPECT_EQ(rgb[4 * kWidth + 0], 0x123456u);
    EXPECT_EQ(rgb[2 * kWidth + 0], 0x123456u);
}

}  // namespace
}  // namespace machine::vga_test
