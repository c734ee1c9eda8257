#include "ScreenTestRig.h"

namespace screen_test {
namespace {

struct BarCase {
    const char* name;
    int x1, y1, x2, y2;
    PixelSet pixels;
    size_t reads;
    size_t writes;
    friend std::ostream& operator<<(std::ostream& out, const BarCase& c) { return out << c.name; }
};

class FillBarTest : public ScreenRig, public ::testing::WithParamInterface<BarCase> {};

TEST_P(FillBarTest, FillsBothCornersAndReadsOnlyPartialBytes) {
    const BarCase& c = GetParam();
    const auto trace = videoAccessesOf(machine, [&] { primitives.FillBar(c.x1, c.y1, c.x2, c.y2, 12); });

    EXPECT_EQ(screen().notColour(0), c.pixels);
    EXPECT_EQ(countOf(trace, VideoAccess::Kind::Read), c.reads);
    EXPECT_EQ(countOf(trace, VideoAccess::Kind::Write), c.writes);
    EXPECT_TRUE(machine.interruptsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Cases, FillBarTest,
                         ::testing::Values(BarCase{"oneWholeByte", 0, 0, 7, 0, box(0, 0, 7, 0), 1, 1},
                                           BarCase{"emptySpan", 8, 0, 7, 0, {}, 0, 0},
                                           BarCase{"noRows", 5, 10, 5, 9, {}, 0, 0},
                                           BarCase{"cornersSwapped", 20, 0, 5, 0, {}, 0, 0},
                                           BarCase{"onePixel", 13, 4, 13, 4, {{13, 4}}, 1, 1},
                                           // Per row: the two edge bytes read and written, byte 1 written only.
                                           BarCase{"threeBytes", 3, 2, 20, 4, box(3, 2, 20, 4), 6, 9},
                                           // The left edge is a whole byte but still an edge; the right mask is 0.
                                           BarCase{"fullScreen", 0, 0, 639, 479, box(0, 0, 639, 479), 480, 480 * 80}),
                         [](const auto& c) { return std::string(c.param.name); });

TEST_F(ScreenRig, BarKeepsTheOtherPixelsOfItsEdgeBytes) {
    paintPattern(0, 0, 31, 5);
    const ScreenPixels before = screen();
    primitives.FillBar(3, 1, 26, 4, 0);
    const ScreenPixels after = screen();
    for (int y = 0; y <= 5; ++y)
        for (int x = 0; x <= 31; ++x) {
            const bool inside = x >= 3 && x <= 26 && y >= 1 && y <= 4;
            EXPECT_EQ(after.at(x, y), inside ? 0 : before.at(x, y)) << x << "," << y;
        }
}

// Each edge byte's read and write sit between a cli and an sti: an interrupt that falls due in
// the middle of a bar runs only between two bytes, never between a read and its write.
TEST_F(ScreenRig, InterruptsRunOnlyBetweenTheEdgeBytesOfABar) {
    int ticks = 0;
    machine.setVector(0x0B, machine::InterruptHandler([&] {
                          ++ticks;
                          machine.outb(0x20, 0x20);
                      }));
    machine.outb(0x21, static_cast<uint8_t>(machine.inb(0x21) & ~0x08));
    machine.cli();
    machine.masterPic().line(3).raise();
    primitives.FillBar(3, 0, 20, 2, 4);
    EXPECT_EQ(ticks, 1);  // delivered at the first edge byte's sti
    EXPECT_EQ(screen().withColour(4), box(3, 0, 20, 2));
}

}  // namespace
}  // namespace screen_test
