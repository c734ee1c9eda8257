// The vertical retrace as a program polling 3DAh sees it on the machine's clock.
#include <gtest/gtest.h>

#include "VgaTestRig.h"
#include "machine/VgaTiming.h"

namespace machine::vga_test {
namespace {

constexpr Nanos kFrame = kSecond / 60;

bool inRetrace(VgaRig& rig) { return rig.bus.inb(0x3DA) & 0x08; }

TEST(VgaRetrace, FirstRetraceFillsTheLast45LinesOfTheFrame) {
    VgaRig rig;
    const Nanos start = rig.vga.nextEventAt();
    EXPECT_EQ(start, kFrame * 480 / 525);
    const Nanos length = kFrame - start;
    EXPECT_GT(length, 1'400 * kMicrosecond);
    EXPECT_LT(length, 1'450 * kMicrosecond);

    EXPECT_FALSE(inRetrace(rig));
    rig.clock.waitUntil(start - 2 * kMicrosecond);
    EXPECT_FALSE(inRetrace(rig));
    rig.clock.waitUntil(start);
    EXPECT_TRUE(inRetrace(rig));
    EXPECT_TRUE(rig.bus.inb(0x3DA) & 0x01);  // nothing is displayed during the retrace
    EXPECT_EQ(rig.vga.nextEventAt(), kFrame);
    rig.clock.waitUntil(kFrame);
    EXPECT_FALSE(inRetrace(rig));
}

TEST(VgaRetrace, SixtyRetracesInEverySecondOfMachineTime) {
    VgaRig rig;
    int starts = 0;
    bool was = false;
    while (rig.clock.now() < 10 * kSecond) {
        rig.clock.waitUntil(rig.vga.nextEventAt());
        rig.vga.advanceTo(rig.clock.now());
        const bool is = VgaTiming::inVerticalRetrace(rig.clock.now());
        if (is && !was) ++starts;
        was = is;
    }
    EXPECT_EQ(starts, 600);
    EXPECT_EQ(rig.clock.now(), 10 * kSecond);
}

// The program's wait: let a retrace under way pass, then wait for the next one to begin. Each
// poll costs the bus's microsecond, so the loop ends on the virtual clock.
TEST(VgaRetrace, PollingLoopEndsAtTheStartOfTheNextRetrace) {
    VgaRig rig;
    rig.clock.waitUntil(VgaTiming::retraceStart(3) + 100 * kMicrosecond);
    int polls = 0;
    while (inRetrace(rig)) ++polls;
    while (!inRetrace(rig)) ++polls;
    EXPECT_GT(polls, 1000);
    EXPECT_GE(rig.clock.now(), VgaTiming::retraceStart(4));
    EXPECT_LE(rig.clock.now(), VgaTiming::retraceStart(4) + kMicrosecond);
}

TEST(VgaRetrace, DisplayEnableBitFollowsTheLinesOutsideTheRetrace) {
    VgaRig rig;
    const Nanos line = kFrame / 525;
    rig.clock.waitUntil(10 * line + line / 2);  // in the middle of the picture part of line 10
    EXPECT_EQ(rig.bus.inb(0x3DA) & 0x09, 0x00);
    rig.clock.waitUntil(10 * line + line * 9 / 10);  // in its horizontal blanking
    EXPECT_EQ(rig.bus.inb(0x3DA) & 0x09, 0x01);
}

// A live machine wakes for the retrace only while the program looks at it: the card notes a read
// of its status port, and the machine takes the note at its next wait.
TEST(VgaRetrace, AReadOfTheStatusPortIsNotedUntilTheMachineTakesIt) {
    VgaRig rig;
    EXPECT_FALSE(rig.vga.retraceWatched());
    rig.bus.outb(0x3C4, 0x02);
    (void)rig.bus.inb(0x3C5);
    EXPECT_FALSE(rig.vga.retraceWatched()) << "other VGA ports are not the retrace";
    (void)rig.bus.inb(0x3DA);
    EXPECT_TRUE(rig.vga.retraceWatched());
    EXPECT_TRUE(rig.vga.takeRetraceWatched());
    EXPECT_FALSE(rig.vga.retraceWatched());
    EXPECT_FALSE(rig.vga.takeRetraceWatched());
}

}  // namespace
}  // namespace machine::vga_test
