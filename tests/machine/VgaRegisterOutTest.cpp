// The program's 16-bit OUTs to the VGA's sequencer and graphics controller, which the machine
// writes straight into the card, take the bus's way in everything that can be seen: time, the
// access count, and whoever holds the ports.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "MachineTestSupport.h"

namespace machine {
namespace {

using test::quietConfig;

struct RegisterOut {
    std::uint16_t port;
    std::uint16_t value;
    std::uint8_t index;  // of the register it sets
};

class VgaRegisterOut : public ::testing::TestWithParam<RegisterOut> {};

TEST_P(VgaRegisterOut, CostsWhatTheBusesWayCostsAndSetsTheSameRegister) {
    const RegisterOut out = GetParam();
    std::ostringstream consoleA, consoleB;
    Machine program(quietConfig(consoleA));
    Machine bus(quietConfig(consoleB));
    const Nanos startA = program.clock().now();
    const Nanos startB = bus.clock().now();
    const std::uint64_t countA = program.bus().accessCount();
    const std::uint64_t countB = bus.bus().accessCount();
    program.outw(out.port, out.value);
    bus.bus().outw(out.port, out.value);
    EXPECT_EQ(program.clock().now() - startA, bus.clock().now() - startB);
    EXPECT_EQ(program.clock().now() - startA, 2 * IoBus::kAccessCost);
    EXPECT_EQ(program.bus().accessCount() - countA, bus.bus().accessCount() - countB);
    const auto value = static_cast<std::uint8_t>(out.value >> 8);
    if (out.port == Vga::kGraphicsIndex) {
        EXPECT_EQ(program.vga().graphicsRegister(out.index), value);
        EXPECT_EQ(program.inb(Vga::kGraphicsIndex), out.value & 0x0F);
    } else {
        EXPECT_EQ(program.vga().sequencerRegister(out.index), value);
        EXPECT_EQ(program.inb(Vga::kSequencerIndex), out.value & 0x07);
    }
}

// Indices beyond the registers wrap as the card's index latches do.
INSTANTIATE_TEST_SUITE_P(Registers, VgaRegisterOut,
                         ::testing::Values(RegisterOut{0x3CE, 0x8108, 8}, RegisterOut{0x3CE, 0x0F01, 1},
                                           RegisterOut{0x3CE, 0x0A05, 5}, RegisterOut{0x3CE, 0x1813, 3},
                                           RegisterOut{0x3C4, 0x0302, 2}, RegisterOut{0x3C4, 0x0F0A, 2},
                                           RegisterOut{0x3C4, 0x0101, 1}));

TEST(VgaRegisterOut, ALaterClaimOfThePortsTakesTheOutsUntilItEnds) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    for (const std::uint16_t index : {Vga::kGraphicsIndex, Vga::kSequencerIndex}) {
        std::vector<std::uint16_t> words;
        std::vector<std::uint8_t> bytes;
        {
            const PortClaim claim = m.bus().claim(
                index, static_cast<std::uint16_t>(index + 1), [](std::uint16_t) { return std::uint8_t{0}; },
                [&](std::uint16_t, std::uint8_t value) { bytes.push_back(value); },
                [&](std::uint16_t, std::uint16_t value) { words.push_back(value); });
            m.outw(index, 0x3302);
        }
        EXPECT_EQ(words, std::vector<std::uint16_t>{0x3302});
        EXPECT_TRUE(bytes.empty());
        EXPECT_NE(m.vga().graphicsRegister(2), 0x33);
        EXPECT_NE(m.vga().sequencerRegister(2), 0x33);
        // Ended, the claim leaves the ports unclaimed: nothing reaches the card.
        m.outw(index, 0x4402);
        EXPECT_NE(m.vga().graphicsRegister(2), 0x44);
        EXPECT_NE(m.vga().sequencerRegister(2), 0x44);
    }
}

TEST(VgaRegisterOut, ACardWithoutTheDataPortTakesTheIndexAlone) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    std::vector<std::uint8_t> data;
    const PortClaim claim = m.bus().claim(
        Vga::kGraphicsData, Vga::kGraphicsData, [](std::uint16_t) { return std::uint8_t{0}; },
        [&](std::uint16_t, std::uint8_t value) { data.push_back(value); });
    const std::uint8_t before = m.vga().graphicsRegister(8);
    m.outw(Vga::kGraphicsIndex, 0x5508);
    EXPECT_EQ(data, std::vector<std::uint8_t>{0x55});
    EXPECT_EQ(m.vga().graphicsRegister(8), before);
    EXPECT_EQ(m.inb(Vga::kGraphicsIndex), 0x08);
}

}  // namespace
}  // namespace machine
