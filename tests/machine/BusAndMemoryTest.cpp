#include <gtest/gtest.h>

#include "MachineTestSupport.h"

namespace machine {
namespace {

using test::quietConfig;

TEST(Bus, UnclaimedPortsReadFF) {
    std::ostringstream console;
    Machine m(quietConfig(console));  // no sound card
    const std::uint16_t ports[] = {0x220, 0x226, 0x22A, 0x22C, 0x22E, 0x240, 0x260,
                                   0x41,  0x42,  0x80,  0x388, 0xC1,  0xFFFF};
    for (const auto port : ports) EXPECT_EQ(m.inb(port), 0xFF) << std::hex << port;
}

TEST(Bus, SixteenBitOutWritesLowByteThenHighByteToTheNextPort) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    m.outw(0x0C, 0);       // clear flip-flop (and 0 to the master clear port)
    m.outw(0x82, 0x3456);  // page of channel 3 gets 56h; 83h (channel 1) gets 34h
    EXPECT_EQ(m.inb(0x82), 0x56);
    EXPECT_EQ(m.inb(0x83), 0x34);
}

TEST(Bus, EveryAccessCostsAMicrosecond) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    const Nanos before = m.clock().now();
    for (int i = 0; i < 1000; ++i) m.inb(0x22E);
    m.outw(0x80, 0);
    EXPECT_EQ(m.clock().now() - before, 1002 * kMicrosecond);
}

TEST(Memory, SegmentAndOffsetAliasTheSamePhysicalByte) {
    Memory memory;
    memory.pokeb(0x1234, 0x0005, 0xAB);
    EXPECT_EQ(memory.peekb(0x1000, 0x2345), 0xAB);
    EXPECT_EQ(memory.readPhysical(0x12345), 0xAB);
}

TEST(Memory, WordsAndDwordsAreLittleEndian) {
    Memory memory;
    memory.poked(0x0040, 0x006C, 0x11223344);
    EXPECT_EQ(memory.peekb(0x0040, 0x006C), 0x44);
    EXPECT_EQ(memory.peekb(0x0040, 0x006F), 0x11);
    EXPECT_EQ(memory.peekw(0x0040, 0x006E), 0x1122);
    EXPECT_EQ(memory.readPhysicalDword(0x46C), 0x11223344u);
    memory.writePhysicalWord(0x500, 0xBEEF);
    EXPECT_EQ(memory.peekw(0x0050, 0), 0xBEEF);
}

TEST(Memory, AddressesWrapAtOneMegabyteAndOffsetsWithinTheirSegment) {
    Memory memory;
    memory.pokeb(0xFFFF, 0x0010, 0x5A);  // FFFF:0010 is physical 100000h, which wraps to 0
    EXPECT_EQ(memory.readPhysical(0), 0x5A);
    memory.pokew(0x2000, 0xFFFF, 0x1234);  // the high byte goes to 2000:0000
    EXPECT_EQ(memory.peekb(0x2000, 0xFFFF), 0x34);
    EXPECT_EQ(memory.peekb(0x2000, 0x0000), 0x12);
}

}  // namespace
}  // namespace machine
