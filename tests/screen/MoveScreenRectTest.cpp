#include "ScreenTestRig.h"

namespace screen_test {
namespace {

struct MoveCase {
    const char* name;
    int x1, y1, x2, y2, dx, dy;
    friend std::ostream& operator<<(std::ostream& out, const MoveCase& c) { return out << c.name; }
};

class MoveScreenRectTest : public ScreenRig, public ::testing::WithParamInterface<MoveCase> {};

// Over a pattern that tells every pixel apart, the destination gets exactly the source's old
// pixels and nothing else changes. Where source and destination overlap, copying rows or bytes
// in the wrong order would copy pixels that were already moved.
TEST_P(MoveScreenRectTest, DestinationGetsTheOldSourceAndNothingElseChanges) {
    const MoveCase& c = GetParam();
    paintPattern(0, 0, 639, 479);
    const ScreenPixels before = screen();
    primitives.MoveScreenRect(c.x1, c.y1, c.x2, c.y2, c.dx, c.dy);
    const ScreenPixels after = screen();

    std::vector<uint8_t> expected = before.colours();
    for (int y = c.y1; y <= c.y2; ++y)
        for (int x = c.x1; x <= c.x2; ++x)
            expected[static_cast<size_t>((y + c.dy) * 640 + x + c.dx)] = static_cast<uint8_t>(before.at(x, y));
    int wrong = 0;
    for (size_t i = 0; i < expected.size(); ++i)
        if (after.colours()[i] != expected[i] && ++wrong <= 5)
            ADD_FAILURE() << "pixel " << i % 640 << "," << i / 640 << " is " << int(after.colours()[i]) << ", expected "
                          << int(expected[i]);
    EXPECT_EQ(wrong, 0);
    EXPECT_TRUE(inNormalState(machine.vga()));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MoveScreenRectTest,
    ::testing::Values(
        MoveCase{"shiftedRight3", 5, 10, 60, 30, 3, 0}, MoveCase{"alignedRight8", 5, 10, 60, 30, 8, 0},
        MoveCase{"alignedLeft8", 5, 10, 60, 30, -8, 0}, MoveCase{"alignedDown1", 5, 10, 60, 30, 0, 1},
        MoveCase{"alignedUp1", 5, 10, 60, 30, 0, -1}, MoveCase{"alignedStill", 5, 10, 60, 30, 0, 0},
        MoveCase{"shiftedDownRight", 5, 10, 60, 30, 3, 2}, MoveCase{"shiftedUpLeft", 5, 10, 60, 30, -3, -2},
        MoveCase{"shiftedUpRight", 5, 10, 60, 30, 5, -3}, MoveCase{"shiftedLeftAcrossBytes", 13, 0, 30, 3, -11, 5},
        MoveCase{"shiftedIntoTwoBytes", 3, 5, 4, 6, 6, 0}, MoveCase{"shiftedAlignedSource", 16, 40, 47, 44, 5, 1},
        MoveCase{"shiftedToAlignedWholeBytes", 3, 40, 34, 44, 5, 1}, MoveCase{"belowItselfDown", 5, 10, 60, 30, 2, 40},
        MoveCase{"alignedBelowItself", 5, 10, 60, 30, 16, 40}, MoveCase{"oneByteWide", 9, 40, 12, 50, 16, 0},
        MoveCase{"oneByteWideDown", 9, 40, 12, 50, 8, 3}, MoveCase{"wholeByte", 0, 0, 7, 7, 8, 8},
        MoveCase{"onePixelRow", 100, 200, 100, 200, -1, 0}, MoveCase{"mainWindowDrag", 108, 120, 551, 356, 3, 2},
        MoveCase{"mainWindowByte", 108, 120, 551, 356, 8, 0}, MoveCase{"fullWidth", 0, 100, 639, 200, 0, 5}),
    [](const auto& c) { return std::string(c.param.name); });

// The first video memory read of a move, which tells where it starts.
uint16_t firstRead(const std::vector<VideoAccess>& trace) {
    for (const VideoAccess& a : trace)
        if (a.kind == VideoAccess::Kind::Read) return a.address;
    return 0xFFFF;
}

struct OrderCase {
    const char* name;
    int dx, dy;
    int firstRow;  // of the source rectangle 5..60 x 10..30
    friend std::ostream& operator<<(std::ostream& out, const OrderCase& c) { return out << c.name; }
};

class MoveRowOrderTest : public ScreenRig, public ::testing::WithParamInterface<OrderCase> {};

TEST_P(MoveRowOrderTest, StartsAtTheRowTheOrderGives) {
    const OrderCase& c = GetParam();
    const auto trace = videoAccessesOf(machine, [&] { primitives.MoveScreenRect(5, 10, 60, 30, c.dx, c.dy); });
    EXPECT_EQ(firstRead(trace) / 80, c.firstRow);
}

INSTANTIATE_TEST_SUITE_P(Orders, MoveRowOrderTest,
                         ::testing::Values(OrderCase{"alignedUp", 0, -1, 10}, OrderCase{"alignedDown", 0, 1, 30},
                                           OrderCase{"alignedBelowItself", 8, 21, 10},
                                           OrderCase{"alignedSideways", 8, 0, 10}, OrderCase{"shiftedUp", 3, -1, 10},
                                           OrderCase{"shiftedDown", 3, 1, 30}, OrderCase{"shiftedSideways", 3, 0, 30},
                                           OrderCase{"shiftedBelowItself", 3, 21, 10}),
                         [](const auto& c) { return std::string(c.param.name); });

// The aligned move by (+8, 0) copies each row from right to left: the row's first byte is the
// right edge, and its whole bytes go through the latches at falling addresses.
TEST_F(ScreenRig, AlignedMoveRightCopiesEachRowRightToLeft) {
    const auto trace = videoAccessesOf(machine, [&] { primitives.MoveScreenRect(5, 10, 60, 10, 8, 0); });
    std::vector<uint16_t> sourceReads;
    for (size_t i = 0; i + 1 < trace.size(); ++i)
        if (trace[i].kind == VideoAccess::Kind::Read && trace[i + 1].kind == VideoAccess::Kind::Write &&
            trace[i].address != trace[i + 1].address)
            sourceReads.push_back(trace[i].address);  // a whole byte: read source, write destination
    const std::vector<uint16_t> wholeBytes{806, 805, 804, 803, 802, 801};
    EXPECT_EQ(sourceReads, wholeBytes);
    EXPECT_EQ(firstRead(trace), 807);  // the right edge byte, x 56..60
}

// A partial byte goes plane by plane, 3 down to 0, each through its own map mask and read map.
TEST_F(ScreenRig, AlignedEdgeByteIsCopiedPlaneByPlaneFromPlaneThree) {
    const auto trace = videoAccessesOf(machine, [&] { primitives.MoveScreenRect(9, 40, 12, 40, 8, 0); });
    std::vector<uint8_t> planes;
    for (const VideoAccess& a : trace)
        if (a.kind == VideoAccess::Kind::MapMask) planes.push_back(a.value);
    EXPECT_EQ(planes, (std::vector<uint8_t>{8, 4, 2, 1, 0x0F}));  // the last one is the normal state
    EXPECT_EQ(countOf(trace, VideoAccess::Kind::Write), 4u);
}

TEST_F(ScreenRig, WholeBytesOfAnAlignedMoveAreOneReadAndOneWriteEach) {
    const auto trace = videoAccessesOf(machine, [&] { primitives.MoveScreenRect(16, 0, 47, 9, 8, 20); });
    EXPECT_EQ(countOf(trace, VideoAccess::Kind::Read), 40u);
    EXPECT_EQ(countOf(trace, VideoAccess::Kind::Write), 40u);
}

TEST_F(ScreenRig, TheDragHookMovesTheScreen) {
    setPixel(200, 100, 9);
    ASSERT_TRUE(mode.MoveRect);
    mode.MoveRect(200, 100, 200, 100, 3, 2);
    EXPECT_EQ(screen().withColour(9), (PixelSet{{200, 100}, {203, 102}}));
}

}  // namespace
}  // namespace screen_test
