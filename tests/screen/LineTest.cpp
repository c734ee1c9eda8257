#include "ScreenTestRig.h"

namespace screen_test {
namespace {

struct LineCase {
    const char* name;
    int x1, y1, x2, y2;
    PixelSet pixels;
    size_t writes;  // bytes written: pixels of one byte in a row are gathered
    friend std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.name; }
};

class DrawLineTest : public ScreenRig, public ::testing::WithParamInterface<LineCase> {};

TEST_P(DrawLineTest, SetsExactlyItsPixelsWithOneWritePerByte) {
    const LineCase& c = GetParam();
    const auto trace = videoAccessesOf(machine, [&] { primitives.DrawLine(c.x1, c.y1, c.x2, c.y2, 9); });

    EXPECT_EQ(screen().notColour(0), c.pixels);
    EXPECT_EQ(screen().withColour(9), c.pixels);
    EXPECT_EQ(countOf(trace, VideoAccess::Kind::Write), c.writes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DrawLineTest,
    ::testing::Values(LineCase{"point", 10, 5, 10, 5, {{10, 5}}, 1},
                      LineCase{"leftwardsInOneByte", 3, 7, 0, 7, box(0, 7, 3, 7), 1},
                      LineCase{"horizontalOverFourBytes", 5, 100, 30, 100, box(5, 100, 30, 100), 4},
                      LineCase{"verticalUpwards", 7, 20, 7, 10, box(7, 10, 7, 20), 11},
                      LineCase{"shallowTieTakesMinorStep", 0, 0, 4, 2, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, 3},
                      LineCase{"shallowReversed", 4, 2, 0, 0, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}, 3},
                      LineCase{"shallowRising", 0, 2, 4, 0, {{0, 2}, {1, 1}, {2, 1}, {3, 0}, {4, 0}}, 3},
                      LineCase{"steep", 0, 0, 2, 4, {{0, 0}, {1, 1}, {1, 2}, {2, 3}, {2, 4}}, 5},
                      LineCase{"shallowAcrossAByteEdge",
                               5,
                               0,
                               12,
                               1,
                               {{5, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 1}, {10, 1}, {11, 1}, {12, 1}},
                               3}),
    [](const auto& c) { return std::string(c.param.name); });

TEST_F(ScreenRig, HorizontalAndVerticalLinesAreLinesBetweenTheirEnds) {
    primitives.DrawHLine(30, 20, 40, 5);
    primitives.DrawVLine(300, 12, 3, 6);
    EXPECT_EQ(screen().withColour(5), box(20, 40, 30, 40));
    EXPECT_EQ(screen().withColour(6), box(300, 3, 300, 12));
}

TEST_F(ScreenRig, LineKeepsTheOtherPixelsOfItsBytes) {
    paintPattern(0, 0, 23, 3);
    const ScreenPixels before = screen();
    primitives.DrawLine(2, 1, 20, 2, 15);
    const ScreenPixels after = screen();
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 23; ++x) {
            if (after.at(x, y) != 15) {
                EXPECT_EQ(after.at(x, y), before.at(x, y)) << x << "," << y;
            }
        }
}

}  // namespace
}  // namespace screen_test
