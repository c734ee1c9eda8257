// A device's claim on ports lasts as long as the claim object: destroyed or moved from, the ports
// read FFh again, and the bus takes the slot for the next claim.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "machine/Dma8237.h"
#include "machine/IoBus.h"
#include "machine/Memory.h"
#include "machine/Pic8259.h"
#include "machine/Pit8254.h"
#include "machine/Tap.h"
#include "machine/VirtualClock.h"

namespace machine {
namespace {

PortClaim answer(IoBus& bus, std::uint16_t first, std::uint16_t last, std::uint8_t value) {
    return bus.claim(
        first, last, [value](std::uint16_t) { return value; }, nullptr);
}

TEST(PortClaim, EndingTheClaimFreesItsPorts) {
    VirtualClock clock;
    IoBus bus(clock);
    {
        const PortClaim claim = answer(bus, 0x300, 0x303, 0x42);
        EXPECT_EQ(bus.inb(0x300), 0x42);
        EXPECT_EQ(bus.inb(0x303), 0x42);
        EXPECT_EQ(bus.claimCount(), 1u);
    }
    EXPECT_EQ(bus.inb(0x300), 0xFF);
    EXPECT_EQ(bus.inb(0x303), 0xFF);
    EXPECT_EQ(bus.claimCount(), 0u);
}

TEST(PortClaim, AMovedClaimKeepsThePortsUntilItsNewOwnerEnds) {
    VirtualClock clock;
    IoBus bus(clock);
    PortClaim held;
    {
        PortClaim claim = answer(bus, 0x310, 0x310, 0x11);
        held = std::move(claim);
    }
    EXPECT_EQ(bus.inb(0x310), 0x11);
    held.release();
    EXPECT_EQ(bus.inb(0x310), 0xFF);
    held.release();  // twice is harmless
    EXPECT_EQ(bus.claimCount(), 0u);
}

TEST(PortClaim, AReplacedClaimEndingLeavesTheNewerOwnerInPlace) {
    VirtualClock clock;
    IoBus bus(clock);
    PortClaim older = answer(bus, 0x320, 0x32F, 0x01);
    const PortClaim newer = answer(bus, 0x324, 0x325, 0x02);
    older.release();
    EXPECT_EQ(bus.inb(0x320), 0xFF);
    EXPECT_EQ(bus.inb(0x324), 0x02);
    EXPECT_EQ(bus.inb(0x325), 0x02);
    EXPECT_EQ(bus.inb(0x326), 0xFF);
}

TEST(PortClaim, ClaimsMadeAndEndedOverAndOverDoNotGrowTheBus) {
    VirtualClock clock;
    IoBus bus(clock);
    const PortClaim lasting = answer(bus, 0x330, 0x330, 0x33);
    for (int i = 0; i < 1000; ++i) {
        const PortClaim passing = answer(bus, 0x340, 0x341, static_cast<std::uint8_t>(i));
        EXPECT_EQ(bus.inb(0x341), static_cast<std::uint8_t>(i));
    }
    EXPECT_EQ(bus.claimCount(), 1u);
    EXPECT_EQ(bus.inb(0x330), 0x33);
}

// The interrupt controller, the timer and the DMA controllers hold their ports only while they
// exist, like the card and the VGA.
TEST(PortClaim, EveryDeviceGivesItsPortsBack) {
    VirtualClock clock;
    IoBus bus(clock);
    Memory memory;
    {
        Pic8259 pic(bus, 0x20, 0x08, 0xF8);
        Pit8254 pit(bus, clock, pic.line(0));
        Dma8237 dma(bus, memory);
        EXPECT_EQ(bus.inb(0x21), 0xF8);
        EXPECT_GT(bus.claimCount(), 0u);
    }
    EXPECT_EQ(bus.claimCount(), 0u);
    const std::uint16_t ports[] = {0x00, 0x0F, 0x20, 0x21, 0x40, 0x43, 0x83, 0xC0, 0xDE};
    for (const std::uint16_t port : ports) EXPECT_EQ(bus.inb(port), 0xFF) << std::hex << port;
}

// A 16-bit OUT to a pair of ports one claim holds and takes words on is one call to the word
// handler, after both accesses' costs; anywhere else, or with a tap fitted, it is two byte
// writes, low byte first.
struct WordCase {
    const char* name;
    std::uint16_t port;
    bool tapped;
    int wordCalls;
    std::vector<std::pair<std::uint16_t, std::uint8_t>> byteWrites;
};

class WordOut : public ::testing::TestWithParam<WordCase> {};

TEST_P(WordOut, GoesToTheWordHandlerOnlyWhenOneClaimTakesBothPorts) {
    const WordCase c = GetParam();
    VirtualClock clock;
    IoBus bus(clock);
    std::vector<std::pair<std::uint16_t, std::uint8_t>> bytes;
    int wordCalls = 0;
    Nanos seenAt = -1;
    const auto byteWriter = [&](std::uint16_t port, std::uint8_t value) { bytes.emplace_back(port, value); };
    const PortClaim pair = bus.claim(0x300, 0x301, nullptr, byteWriter, [&](std::uint16_t port, std::uint16_t value) {
        EXPECT_EQ(port, 0x300);
        EXPECT_EQ(value, 0xBEEF);
        seenAt = clock.now();
        ++wordCalls;
    });
    const PortClaim next = bus.claim(0x302, 0x302, nullptr, byteWriter);
    Tap tap;
    if (c.tapped) bus.setTap(&tap);
    const Nanos start = clock.now();
    bus.outw(c.port, 0xBEEF);
    EXPECT_EQ(wordCalls, c.wordCalls);
    EXPECT_EQ(bytes, c.byteWrites);
    EXPECT_EQ(clock.now() - start, 2 * IoBus::kAccessCost);
    EXPECT_EQ(bus.accessCount(), 2u);
    if (c.wordCalls > 0) {
        EXPECT_EQ(seenAt, start + 2 * IoBus::kAccessCost);
    }
}

INSTANTIATE_TEST_SUITE_P(Bus, WordOut,
                         ::testing::Values(WordCase{"BothPortsOfTheClaim", 0x300, false, 1, {}},
                                           WordCase{"Tapped", 0x300, true, 0, {{0x300, 0xEF}, {0x301, 0xBE}}},
                                           WordCase{"AcrossTwoClaims", 0x301, false, 0, {{0x301, 0xEF}, {0x302, 0xBE}}},
                                           WordCase{"IntoNobody", 0x302, false, 0, {{0x302, 0xEF}}}),
                         [](const ::testing::TestParamInfo<WordCase>& word) { return std::string(word.param.name); });

TEST(PortClaim, APortTakenOverByAnotherClaimEndsTheWordPath) {
    VirtualClock clock;
    IoBus bus(clock);
    int wordCalls = 0;
    std::vector<std::uint8_t> high;
    const PortClaim pair = bus.claim(
        0x300, 0x301, nullptr, [](std::uint16_t, std::uint8_t) {}, [&](std::uint16_t, std::uint16_t) { ++wordCalls; });
    {
        const PortClaim over =
            bus.claim(0x301, 0x301, nullptr, [&](std::uint16_t, std::uint8_t value) { high.push_back(value); });
        bus.outw(0x300, 0x1234);
    }
    EXPECT_EQ(wordCalls, 0);
    EXPECT_EQ(high, std::vector<std::uint8_t>{0x12});
}

}  // namespace
}  // namespace machine
