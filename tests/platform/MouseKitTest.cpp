#include "platform/MouseKit.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "PlanarScreen.h"
#include "machine/KeyCodes.h"
#include "machine/Machine.h"
#include "platform/GraphLibrary.h"

namespace {

using namespace platform;
using platform_test::block;
using platform_test::inNormalState;
using platform_test::pixelAt;

// A screen in graphics mode with a busy background, so that anything the cursor fails to put
// back shows.
class MouseKitTest : public ::testing::Test {
protected:
    void SetUp() override {
        graph.registerDriver(egaVgaDriverImage());
        int driver = DetectDriver, mode = VgaHiMode;
        graph.initGraph(driver, mode, "");
        ASSERT_EQ(driver, VgaDriver);
        graph.setFillPattern({0x54, 0x74, 0x54, 0x46, 0x55, 0x15, 0x56, 0x70}, 3);
        graph.bar(0, 0, 639, 479);
        background = block(m, 0, 0, 639, 479);
        ASSERT_TRUE(kit.MousePresent());
        kit.InitMouseKit();
        ASSERT_TRUE(kit.MouseActive());
    }
    void moveTo(int x, int y) {
        m.mouse().hostMove(static_cast<int16_t>(x), static_cast<int16_t>(y));
        m.poll();
    }
    std::vector<int> screen() { return block(m, 0, 0, 639, 479); }

    machine::Machine m;
    GraphLibrary graph{m};
    MouseKit kit{m};
    std::vector<int> background;
};

TEST_F(MouseKitTest, HideAndShowNestAndNeverCountAboveShown) {
    moveTo(100, 100);
    ASSERT_TRUE(kit.cursorOnScreen());
    EXPECT_NE(screen(), background);
    kit.HideCursor();
    EXPECT_FALSE(kit.cursorOnScreen());
    EXPECT_EQ(screen(), background);
    kit.HideCursor();
    kit.ShowCursor();
    EXPECT_FALSE(kit.cursorOnScreen());
    kit.ShowCursor();
    EXPECT_TRUE(kit.cursorOnScreen());
    kit.ShowCursor();  // already shown: stays at "shown"
    EXPECT_EQ(kit.cursorLevel(), 0);
    kit.HideCursor();
    EXPECT_FALSE(kit.cursorOnScreen());
}

TEST_F(MouseKitTest, SaveUnderPutsBackExactlyWhatWasThereAndTheRegistersAreNormal) {
    for (int shape : {CursorArrow, CursorMove, CursorPointing, CursorClock}) {
        kit.SetCursorShape(shape);
        for (auto [x, y] : std::vector<std::pair<int, int>>{{101, 77}, {0, 0}, {636, 478}, {320, 1}}) {
            moveTo(x, y);
            EXPECT_TRUE(inNormalState(m));
            EXPECT_NE(screen(), background) << "shape " << shape << " at " << x << "," << y;
        }
        kit.HideCursor();
        EXPECT_EQ(screen(), background) << "shape " << shape;
        kit.ShowCursor();
    }
}

// A mouse interrupt may be delivered when a primitive enables interrupts between two steps of
// its register sequence: the cursor puts back every register, both index ports and the latches.
TEST_F(MouseKitTest, ACursorDrawInTheMiddleOfASequenceLeavesTheControllerAsFound) {
    machine::Vga& vga = m.vga();
    (void)m.readVideo(80 * 10 + 5);  // latches from a known byte of the pattern
    const std::array<uint8_t, 4> latches{vga.latch(0), vga.latch(1), vga.latch(2), vga.latch(3)};
    m.outw(0x3CE, 0x0105);  // write mode 1
    m.outw(0x3CE, 0x3C08);  // bit mask 3Ch
    m.outw(0x3CE, 0x0203);  // rotate by 2
    m.outw(0x3CE, 0x0304);  // read map 3
    m.outw(0x3C4, 0x0602);  // map mask 6
    m.outb(0x3CE, 0x08);
    m.sti();
    moveTo(123, 45);
    ASSERT_TRUE(kit.cursorOnScreen());
    EXPECT_EQ(vga.graphicsRegister(5), 0x01);
    EXPECT_EQ(vga.graphicsRegister(8), 0x3C);
    EXPECT_EQ(vga.graphicsRegister(3), 0x02);
    EXPECT_EQ(vga.graphicsRegister(4), 0x03);
    EXPECT_EQ(vga.sequencerRegister(2), 0x06);
    EXPECT_EQ(m.inb(0x3CE), 0x08);
    EXPECT_EQ(m.inb(0x3C4), 0x02);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(vga.latch(k), latches[static_cast<size_t>(k)]) << "plane " << k;
}

TEST_F(MouseKitTest, CursorUsesItsColourWithABlackOutline) {
    kit.SetCursorColour(11);
    moveTo(200, 200);
    EXPECT_EQ(pixelAt(m, 200, 201), 11);  // the arrow's tip column, one row down
    EXPECT_EQ(pixelAt(m, 199, 200), 0);   // outline beside the tip
}

TEST_F(MouseKitTest, AnOverlappingPrimitiveIsNotSpoiledByTheCursor) {
    moveTo(300, 200);
    const Rect box = makeRect(305, 195, 330, 230);  // painted inclusive
    ASSERT_TRUE(kit.CursorOverlaps(box));
    kit.HideCursor();
    graph.setFillStyle(SolidFill, 12);
    graph.bar(box.x1, box.y1, box.x2, box.y2);
    kit.ShowCursor();
    // Beside the image but in a byte it touches: no hide needed, and the cursor keeps it.
    const Rect beside = makeRect(296, 205, 298, 205);
    ASSERT_FALSE(kit.CursorOverlaps(beside));
    graph.setFillStyle(SolidFill, 5);
    graph.bar(beside.x1, beside.y1, beside.x2, beside.y2);
    moveTo(500, 400);
    EXPECT_EQ(block(m, 305, 195, 330, 230), std::vector<int>(26 * 36, 12));
    EXPECT_EQ(block(m, 296, 205, 298, 205), std::vector<int>(3, 5));
}

struct EdgeCase {
    Rect r;
    bool overlaps;  // the arrow at (100, 100): hot spot at its top-left pixel
    bool inRect;
};

class CursorEdgeTest : public MouseKitTest, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(CursorEdgeTest, OverlapCountsPaintedEdgesAndHitTestsAreHalfOpen) {
    moveTo(100, 100);
    EXPECT_EQ(kit.CursorOverlaps(GetParam().r), GetParam().overlaps);
    EXPECT_EQ(kit.MouseInRect(GetParam().r), GetParam().inRect);
}

INSTANTIATE_TEST_SUITE_P(
    Edges, CursorEdgeTest,
    ::testing::Values(EdgeCase{makeRect(100, 100, 101, 101), true, true},
                      EdgeCase{makeRect(90, 90, 100, 100), true, false},  // x2, y2 painted, not hit
                      EdgeCase{makeRect(90, 90, 98, 98), false, false},   // ends left of the outline
                      EdgeCase{makeRect(98, 90, 99, 99), true, false},    // the outline's column
                      EdgeCase{makeRect(200, 100, 300, 200), false, false},
                      EdgeCase{makeRect(50, 50, 150, 150), true, true}));

TEST_F(MouseKitTest, GetEventTakesPendingThenMouseThenKeyThenNothing) {
    Event command;
    command.kind = EvCommand;
    command.command = 1;
    kit.putEvent(command);
    m.bios().pushKey(machine::keys::kEsc);
    m.mouse().hostMove(10, 20);
    m.mouse().hostButton(0, true);
    Event ev;
    kit.GetEvent(ev);
    EXPECT_EQ(ev.kind, EvCommand);
    EXPECT_EQ(ev.command, 1);
    kit.GetEvent(ev);
    EXPECT_EQ(ev.kind, EvMouseMove);
    kit.GetEvent(ev);
    EXPECT_EQ(ev.kind, EvMouseDown);
    EXPECT_EQ(ev.buttons, 1);
    EXPECT_EQ(ev.x, 10);
    EXPECT_EQ(ev.y, 20);
    m.mouse().hostButton(0, false);
    kit.GetEvent(ev);
    EXPECT_EQ(ev.kind, EvMouseUp);
    kit.GetEvent(ev);
    EXPECT_EQ(ev.kind, EvKeyDown);
    EXPECT_EQ(ev.keyCode, machine::keys::kEsc);
    ev.keyCode = 0x1234;
    kit.GetEvent(ev);
    EXPECT_EQ(ev.kind, EvNothing);
    EXPECT_EQ(ev.keyCode, 0);
    kit.ClearEvent(ev);
    EXPECT_EQ(ev.kind, EvNothing);
}

TEST_F(MouseKitTest, MoveHookRunsBeforeTheRedrawAndMaySetTheWantedShape) {
    int calls = 0;
    kit.setMoveHook([&] {
        ++calls;
        EXPECT_EQ(kit.MousePos().x, 400);
        kit.setWantedShape(CursorPointing);
        kit.SetCursorColour(13);
    });
    moveTo(400, 300);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(kit.cursorShape(), CursorPointing);
    EXPECT_EQ(kit.cursorColour(), 13);
    kit.HideCursor();
    EXPECT_EQ(screen(), background);
}

TEST(TickTimeTest, TurnsTheBiosTickCountIntoTheTimeOfDay) {
    EXPECT_EQ(MouseKit::TickTime(0).hours, 0);
    const auto noon = MouseKit::TickTime(0x1800B0 / 2);
    EXPECT_EQ(noon.hours, 12);
    EXPECT_EQ(noon.minutes, 0);
    EXPECT_EQ(noon.seconds, 0);
    const auto last = MouseKit::TickTime(0x1800B0 - 1);
    EXPECT_EQ(last.hours, 23);
    EXPECT_EQ(last.minutes, 59);
    EXPECT_EQ(last.seconds, 59);
    EXPECT_EQ(MouseKit::TickTime(19).seconds, 1);  // 18.2065 ticks a second
}

// Compares the screen at the cursor with the clock picture for the given time.
bool showsClock(machine::Machine& m, int x0, int y0, const MouseKit::TimeOfDay& t, int colour) {
    const CursorImage image = clockCursorImage(t.hours, t.minutes, t.seconds);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const int expected = image.at(x, y) == CursorInk ? colour : 0;
            if (pixelAt(m, x0 + x, y0 + y) != expected) return false;
        }
    return true;
}

TEST(ClockCursorTest, ShowsTheTimeAndRefreshesEveryEighteenTicks) {
    machine::MachineConfig config;
    config.initialTicks = 12 * 65543 + 34 * 1092 + 995;  // shortly before 12:34:55
    machine::Machine m(config);
    GraphLibrary graph{m};
    graph.registerDriver(egaVgaDriverImage());
    int driver = DetectDriver, mode = VgaHiMode;
    graph.initGraph(driver, mode, "");
    MouseKit kit{m};
    kit.InitMouseKit();
    kit.SetCursorColour(2);
    kit.StartClock();
    const MousePoint at = kit.MousePos();
    const uint32_t start = m.bios().ticks();
    EXPECT_TRUE(showsClock(m, at.x, at.y, MouseKit::TickTime(start), 2));

    // Ticking on refreshes at the next tick, then every 18 ticks.
    while (m.bios().ticks() < start + 1) m.poll();
    EXPECT_TRUE(showsClock(m, at.x, at.y, MouseKit::TickTime(start + 1), 2));
    while (m.bios().ticks() < start + 18) m.poll();
    EXPECT_TRUE(showsClock(m, at.x, at.y, MouseKit::TickTime(start + 1), 2));
    while (m.bios().ticks() < start + 19) m.poll();
    const auto later = MouseKit::TickTime(start + 19);
    EXPECT_TRUE(showsClock(m, at.x, at.y, later, 2));
    EXPECT_NE(later.seconds, MouseKit::TickTime(start + 1).seconds);

    kit.ClockTicking(false);
    while (m.bios().ticks() < start + 80) m.poll();
    EXPECT_TRUE(showsClock(m, at.x, at.y, later, 2));
    kit.DoneMouseKit();
    EXPECT_TRUE(m.getVector(0x1C).empty());
}

TEST(MouseKitAbsentTest, WithoutAMouseTheKitStaysInactiveAndKeysStillArrive) {
    machine::MachineConfig config;
    config.mouseInstalled = false;
    machine::Machine m(config);
    MouseKit kit{m};
    EXPECT_FALSE(kit.MousePresent());
    kit.InitMouseKit();
    EXPECT_FALSE(kit.MouseActive());
    m.bios().pushKey(machine::keys::kEnter);
    Event ev;
    kit.GetEvent(ev);
    EXPECT_EQ(ev.kind, EvKeyDown);
    EXPECT_EQ(ev.keyCode, machine::keys::kEnter);
}

}  // namespace
