// The card wired into the whole machine: a block programmed through the DMA and DSP ports lands
// where the program asked, and the card's handler runs once, after the last byte.
#include <gtest/gtest.h>

#include "machine/Machine.h"
#include "machine/SoundCardTestRig.h"

namespace machine::soundcard_test {
namespace {

constexpr std::uint16_t kBase = 0x220;

void dspWrite(Machine& pc, std::uint8_t value) {
    for (int i = 0; i < 65534 && (pc.inb(kBase + 0x0C) & 0x80) != 0; ++i) pc.poll();
    pc.outb(kBase + 0x0C, value);
}

TEST(SoundCardInMachine, BlockLandsAtTheProgrammedPageAndAddressThenTheHandlerRuns) {
    Machine pc;
    ListSource source(rampSamples(5000));
    pc.soundCard()->setSource(&source);

    int handled = 0;
    std::size_t movedWhenHandled = 0;
    pc.setVector(0x0D, InterruptHandler([&] {  // IRQ 5
                     ++handled;
                     movedWhenHandled = pc.soundCard()->bytesMoved();
                     pc.inb(kBase + 0x0E);
                     pc.outb(0x20, 0x20);
                 }));
    pc.outb(0x21, static_cast<std::uint8_t>(pc.inb(0x21) & ~0x20));

    // 1000 bytes into page 3, address 1234h, on channel 1.
    constexpr std::uint16_t kLength = 1000;
    pc.outb(0x0A, 0x05);
    pc.outb(0x0C, 0x00);
    pc.outb(0x0B, 0x45);
    pc.outb(0x02, 0x34);
    pc.outb(0x02, 0x12);
    pc.outb(0x03, static_cast<std::uint8_t>((kLength - 1) & 0xFF));
    pc.outb(0x03, static_cast<std::uint8_t>((kLength - 1) >> 8));
    pc.outb(0x83, 0x03);
    pc.outb(0x0A, 0x01);
    dspWrite(pc, 0x40);
    dspWrite(pc, 156);
    dspWrite(pc, 0x24);
    dspWrite(pc, static_cast<std::uint8_t>((kLength - 1) & 0xFF));
    dspWrite(pc, static_cast<std::uint8_t>((kLength - 1) >> 8));

    for (int i = 0; i < 100000 && handled == 0; ++i) pc.poll();
    ASSERT_EQ(handled, 1);
    EXPECT_EQ(movedWhenHandled, kLength);

    const auto expected = rampBytes(0, kLength);
    for (std::uint16_t i = 0; i < kLength; ++i)
        ASSERT_EQ(pc.peekb(0x3000, static_cast<std::uint16_t>(0x1234 + i)), expected[i]) << i;
    EXPECT_EQ(pc.peekb(0x3000, 0x1233), 0);
    EXPECT_EQ(pc.peekb(0x3000, static_cast<std::uint16_t>(0x1234 + kLength)), 0);

    // Channel at terminal count: its count reads FFFFh, low byte then high.
    pc.outb(0x0C, 0x00);
    const int low = pc.inb(0x03);
    const int high = pc.inb(0x03);
    EXPECT_EQ(high << 8 | low, 0xFFFF);

    for (int i = 0; i < 1000; ++i) pc.poll();
    EXPECT_EQ(handled, 1) << "one block, one interrupt";
}

TEST(SoundCardInMachine, AWaitAfterAnAbandonedDspWriteStillMovesOnEventByEvent) {
    // The run ends in the middle of a command: the program saw the write port busy, and its exit
    // step then waits for a block that never started. That wait is bounded at a second of machine
    // time, which must pass in the machine's ordinary steps, not a nanosecond a poll point.
    Machine pc;
    pc.outb(kBase + 0x0C, 0x24);
    ASSERT_NE(pc.inb(kBase + 0x0C) & 0x80, 0);
    const Nanos start = pc.clock().now();
    int polls = 0;
    while (pc.clock().now() - start < kSecond && polls < 100000) {
        pc.poll();
        ++polls;
    }
    EXPECT_GE(pc.clock().now() - start, kSecond) << "after " << polls << " poll points";
    EXPECT_LT(polls, 10000);
}

TEST(SoundCardInMachine, NoCardFittedMeansNoCardAnywhere) {
    MachineConfig config;
    config.soundCard.present = false;
    Machine pc(config);
    EXPECT_EQ(pc.soundCard(), nullptr);
    for (std::uint16_t base = 0x210; base <= 0x260; base += 0x10)
        for (std::uint16_t offset = 0; offset <= 0x0F; ++offset)
            EXPECT_EQ(pc.inb(static_cast<std::uint16_t>(base + offset)), 0xFF);
}

}  // namespace
}  // namespace machine::soundcard_test
