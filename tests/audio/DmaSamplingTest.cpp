#include <gtest/gtest.h>

#include <vector>

#include "AudioTestRig.h"
#include "audio/DmaPortSet.h"

namespace audio {
namespace {

using test::AudioRig;
using test::CardKind;
using test::in;
using test::out;
using test::PortAccess;
using test::SpiedRig;
using test::Surroundings;

CardKind cardOnChannel(std::uint8_t dma) {
    CardKind kind;
    kind.dma = dma;
    return kind;
}

// The program takes its DMA channel from the variable; without one it uses channel 1.
Surroundings blasterFor(std::uint8_t dma, std::uint8_t irq = 5) {
    Surroundings around;
    around.blaster = "A220 I" + std::to_string(irq) + " D" + std::to_string(dma);
    return around;
}

struct PortSetCase {
    std::uint8_t channel;
    std::uint16_t mask, mode, flipFlop;
    std::uint8_t maskValue, unmaskValue, modeByte;
    std::uint16_t page, address, count;
};

class PortSet : public ::testing::TestWithParam<PortSetCase> {};

TEST_P(PortSet, FollowsTheChannel) {
    const PortSetCase c = GetParam();
    const DmaPortSet set = dmaPortSetFor(c.channel);
    EXPECT_EQ(set.singleMaskPort, c.mask);
    EXPECT_EQ(set.modePort, c.mode);
    EXPECT_EQ(set.clearFlipFlopPort, c.flipFlop);
    EXPECT_EQ(set.maskValue, c.maskValue);
    EXPECT_EQ(set.unmaskValue, c.unmaskValue);
    EXPECT_EQ(set.modeByte, c.modeByte);
    EXPECT_EQ(set.pagePort, c.page);
    EXPECT_EQ(set.addressPort, c.address);
    EXPECT_EQ(set.countPort, c.count);
}

INSTANTIATE_TEST_SUITE_P(Channels, PortSet,
                         ::testing::Values(PortSetCase{0, 0x0A, 0x0B, 0x0C, 4, 0, 0x44, 0x87, 0x00, 0x01},
                                           PortSetCase{1, 0x0A, 0x0B, 0x0C, 5, 1, 0x45, 0x83, 0x02, 0x03},
                                           PortSetCase{2, 0x0A, 0x0B, 0x0C, 6, 2, 0x46, 0x81, 0x04, 0x05},
                                           PortSetCase{3, 0x0A, 0x0B, 0x0C, 7, 3, 0x47, 0x82, 0x06, 0x07},
                                           PortSetCase{4, 0xD4, 0xD6, 0xD8, 4, 0, 0x44, 0xFF, 0xC0, 0xC2},
                                           PortSetCase{5, 0xD4, 0xD6, 0xD8, 5, 1, 0x45, 0x8B, 0xC4, 0xC6},
                                           PortSetCase{6, 0xD4, 0xD6, 0xD8, 6, 2, 0x46, 0x89, 0xC8, 0xCA},
                                           PortSetCase{7, 0xD4, 0xD6, 0xD8, 7, 3, 0x47, 0x8A, 0xCC, 0xCE}));

class StartBlockPorts : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(StartBlockPorts, ProgramTheChannelThenTheDsp) {
    const std::uint8_t channel = GetParam();
    SpiedRig rig(cardOnChannel(channel), blasterFor(channel));
    std::uint8_t page = 0;
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        page = rig.sb.buffer().page();
        rig.log.clear();
        rig.sb.SbStartBlock(1024);
    }),
              0);
    const DmaPortSet p = dmaPortSetFor(channel);
    const std::vector<PortAccess> expected = {out(p.singleMaskPort, p.maskValue),
                                              out(p.clearFlipFlopPort, 0),
                                              out(p.modePort, p.modeByte),
                                              out(p.addressPort, 0),
                                              out(p.addressPort, 0),
                                              out(p.countPort, 0xFF),
                                              out(p.countPort, 0x03),
                                              out(p.pagePort, page),
                                              out(p.singleMaskPort, p.unmaskValue),
                                              out(0x22C, 0x24),
                                              out(0x22C, 0xFF),
                                              out(0x22C, 0x03)};
    std::vector<PortAccess> writes;
    for (const PortAccess& a : rig.log)
        if (a.write) writes.push_back(a);
    // The exit step's accesses come after these.
    ASSERT_GE(writes.size(), expected.size());
    writes.resize(expected.size());
    EXPECT_EQ(writes, expected);
}

INSTANTIATE_TEST_SUITE_P(Channels, StartBlockPorts, ::testing::Range<std::uint8_t>(0, 8));

TEST(Buffer, StartsOnTheNext64KBoundaryAboveTheHeapTop) {
    AudioRig rig;  // the heap starts at 1234h
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        EXPECT_EQ(rig.sb.buffer().segment(), 0x2000);
        EXPECT_EQ(rig.sb.buffer().page(), 2);
        EXPECT_EQ(rig.sb.buffer().gapSegment(), std::optional<std::uint16_t>(0x1234));
        EXPECT_EQ(rig.m.dos().heap().heapTop(), 0x2200);
    }),
              0);
    // Closing gives back both blocks.
    EXPECT_EQ(rig.m.dos().heap().allocatedBlocks(), 0u);
    EXPECT_EQ(rig.m.dos().heap().heapTop(), 0x1234);
}

TEST(Buffer, AHeapTopOnABoundaryReservesNoGap) {
    Surroundings around;
    around.heapStart = 0x3000;
    AudioRig rig({}, around);
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        EXPECT_EQ(rig.sb.buffer().segment(), 0x3000);
        EXPECT_EQ(rig.sb.buffer().page(), 3);
        EXPECT_FALSE(rig.sb.buffer().gapSegment().has_value());
        EXPECT_EQ(rig.m.dos().heap().allocatedBlocks(), 1u);
    }),
              0);
}

TEST(Buffer, GapBelowCountsTheBytesToTheBoundary) {
    EXPECT_EQ(DmaBuffer::gapBelow(0x1234), 0xDCC0);
    EXPECT_EQ(DmaBuffer::gapBelow(0x2000), 0);
    EXPECT_EQ(DmaBuffer::gapBelow(0x2FFF), 0x10);
    EXPECT_EQ(DmaBuffer::gapBelow(0x0001), 0xFFF0);
}

struct ShortHeap {
    const char* name;
    std::uint16_t start, end;
};

class NotEnoughMemory : public ::testing::TestWithParam<ShortHeap> {};

TEST_P(NotEnoughMemory, EndsTheProgramAndLeavesTheCardAlone) {
    Surroundings around;
    around.heapStart = GetParam().start;
    around.heapEnd = GetParam().end;
    SpiedRig rig({}, around);
    const machine::InterruptHandler vector = rig.m.getVector(0x0D);
    const std::uint8_t mask = rig.m.masterPic().mask();
    EXPECT_EQ(rig.run([&] { rig.sb.SbOpen(); }), 1);
    EXPECT_EQ(rig.console.str(), "Not enough memory\n");
    EXPECT_FALSE(rig.sb.SbOpened());
    // The exit step of a card that never opened touches nothing: the probe's one reset is the
    // only one, and no DMA port was ever written.
    EXPECT_EQ(rig.writesTo({0x226}), (std::vector<PortAccess>{out(0x226, 1), out(0x226, 0)}));
    EXPECT_TRUE(rig.writesTo({0x0A, 0x0B, 0x0C, 0x02, 0x03, 0x83}).empty());
    EXPECT_EQ(rig.m.getVector(0x0D), vector);
    EXPECT_EQ(rig.m.masterPic().mask(), mask);
    EXPECT_EQ(rig.m.dos().heap().allocatedBlocks(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Heaps, NotEnoughMemory,
                         ::testing::Values(ShortHeap{"GapDoesNotFit", 0x1234, 0x2100},
                                           ShortHeap{"BufferDoesNotFit", 0x2000, 0x2100},
                                           // 8192 plus a gap of F000h wraps in 16 bits and passes the size check.
                                           ShortHeap{"WrappedCheck", 0x1100, 0x1400}),
                         [](const auto& testCase) { return std::string(testCase.param.name); });

TEST(Close, DoesNothingToACardThatWasNeverOpened) {
    SpiedRig rig;
    rig.sb.SbClose();
    EXPECT_TRUE(rig.log.empty());
}

TEST(Close, WaitsForTheBlockThenStopsResetsFreesMasksAndRestores) {
    SpiedRig rig;
    const machine::InterruptHandler vector = rig.m.getVector(0x0D);
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        EXPECT_NE(rig.m.getVector(0x0D), vector);
        EXPECT_EQ(rig.m.masterPic().mask() & 0x20, 0);
        rig.sb.SbStartBlock(1024);
        rig.log.clear();
    }),
              0);
    const std::vector<PortAccess> writes = rig.writesTo({0x0A, 0x0C, 0x22C, 0x226});
    EXPECT_EQ(writes,
              (std::vector<PortAccess>{out(0x0A, 5), out(0x0C, 0), out(0x22C, 0xD0), out(0x226, 1), out(0x226, 0)}));
    EXPECT_TRUE(rig.sb.BlockDone());
    EXPECT_FALSE(rig.sb.SbOpened());
    EXPECT_FALSE(rig.card().transferring());
    EXPECT_TRUE(rig.m.dma().masked(1));
    EXPECT_EQ(rig.m.getVector(0x0D), vector);
    EXPECT_EQ(rig.m.masterPic().mask() & 0x20, 0x20);
    EXPECT_EQ(rig.m.dos().heap().allocatedBlocks(), 0u);
}

TEST(StopDma, MasksClearsTheFlipFlopAndHalts) {
    SpiedRig rig(cardOnChannel(5), blasterFor(5));
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        rig.sb.SbStartBlock(1024);
        rig.log.clear();
        rig.sb.SbStopDma();
        EXPECT_EQ(rig.writesTo({0xD4, 0xD8, 0x22C}),
                  (std::vector<PortAccess>{out(0xD4, 5), out(0xD8, 0), out(0x22C, 0xD0)}));
        EXPECT_FALSE(rig.card().transferring());
    }),
              0);
}

struct RateCase {
    std::uint16_t requested;
    std::uint8_t timeConstant;
    std::uint16_t actual;
};

class SetRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(SetRate, WritesTheTimeConstantAndSetsActualRate) {
    const RateCase c = GetParam();
    SpiedRig rig;
    rig.sb.SbSetRate(c.requested);
    EXPECT_EQ(rig.sb.ActualRate(), c.actual);
    std::vector<PortAccess> seen;
    for (const PortAccess& a : rig.log)
        if (a.write || a.port == 0x22E) seen.push_back(a);
    // The status read comes first; the write port is polled between the bytes.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_FALSE(seen[0].write);
    EXPECT_EQ(seen[0].port, 0x22E);
    EXPECT_EQ(seen[1], out(0x22C, 0x40));
    EXPECT_EQ(seen[2], out(0x22C, c.timeConstant));
    EXPECT_EQ(rig.card().sampleRate(), c.actual);
    EXPECT_FALSE(rig.card().transferring());
}

INSTANTIATE_TEST_SUITE_P(Rates, SetRate,
                         ::testing::Values(RateCase{5512, 75, 5524}, RateCase{8000, 131, 8000},
                                           RateCase{10000, 156, 10000}, RateCase{10240, 159, 10309},
                                           RateCase{11025, 166, 11111}, RateCase{22050, 211, 22222},
                                           RateCase{44100, 234, 45454}, RateCase{48000, 236, 50000},
                                           RateCase{12346, 176, 12500},
                                           // Outside what the time constant holds: the nearest end, never a wrap.
                                           RateCase{0, 0, 3906}, RateCase{1000, 0, 3906}, RateCase{65535, 240, 62500}));

std::int16_t sampleOfCount(std::uint64_t k) {
    return static_cast<std::int8_t>(static_cast<std::uint8_t>(k % 256 - 128));
}

// Compares a block with the counting source's samples first..first+n-1.
::testing::AssertionResult holdsCounts(const std::vector<std::int16_t>& block, std::uint64_t first) {
    for (std::size_t i = 0; i < block.size(); ++i)
        if (block[i] != sampleOfCount(first + i))
            return ::testing::AssertionFailure() << "sample " << i << " is " << block[i] << ", count " << first + i
                                                 << " gives " << sampleOfCount(first + i);
    return ::testing::AssertionSuccess();
}

class Capture : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(Capture, BlocksFollowTheSourceInOrderWithNoneLost) {
    AudioRig rig;
    test::CountingSource source;
    std::vector<std::int16_t> block(1024);
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();  // measures silence: the source comes only now
        rig.card().setSource(&source);
        rig.sb.SbSetRate(GetParam());
        // The first block handed out is the silence block; the next starts the source.
        ASSERT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
        EXPECT_EQ(block[100], 0);
        for (std::uint64_t b = 0; b < 12; ++b) {
            ASSERT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
            ASSERT_TRUE(holdsCounts(block, b * 1024)) << "block " << b;
        }
    }),
              0);
    EXPECT_EQ(rig.card().sampleRate(), rig.sb.ActualRate());
}

INSTANTIATE_TEST_SUITE_P(Rates, Capture, ::testing::Values(5512, 8000, 10000, 10240, 11025, 22050, 44100, 48000));

TEST(Capture, BlocksComeAtTheCardsPace) {
    // A caller that comes back at once gets each block a block's time after the last one.
    AudioRig rig;
    test::CountingSource source;
    std::vector<std::int16_t> block(1024);
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        rig.card().setSource(&source);
        rig.sb.SbSetRate(22050);
        rig.sb.SbGetBlock(block.data(), 1024);
        const machine::Nanos start = rig.now();
        for (std::uint64_t b = 0; b < 20; ++b) {
            ASSERT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
            ASSERT_TRUE(holdsCounts(block, b * 1024));
        }
        // Twenty blocks take twenty blocks' time, give or take the restart of each.
        const double seconds = static_cast<double>(rig.now() - start) / machine::kSecond;
        EXPECT_NEAR(seconds, 20 * 1024 / 22222.0, 0.01);
    }),
              0);
}

TEST(Capture, AfterAPauseTheFirstBlockIsTheOneCapturedRightAfterTheLastCall) {
    AudioRig rig;
    test::CountingSource source;
    std::vector<std::int16_t> block(1024);
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        rig.card().setSource(&source);
        rig.sb.SbGetBlock(block.data(), 1024);
        rig.sb.SbGetBlock(block.data(), 1024);
        ASSERT_TRUE(holdsCounts(block, 0));
        // Paused: no hand-over for five seconds while the machine runs on.
        const machine::Nanos until = rig.now() + 5 * machine::kSecond;
        while (rig.now() < until) rig.m.poll();
        ASSERT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
        EXPECT_TRUE(holdsCounts(block, 1024));
        ASSERT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
        EXPECT_TRUE(holdsCounts(block, 2048));
    }),
              0);
}

class CaptureOnChannel : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(CaptureOnChannel, BlocksLandInTheBuffer) {
    CardKind kind = cardOnChannel(GetParam());
    kind.irq = 10;
    AudioRig rig(kind, blasterFor(GetParam(), 10));
    test::CountingSource source;
    std::vector<std::int16_t> block(1024);
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        rig.card().setSource(&source);
        rig.sb.SbGetBlock(block.data(), 1024);
        ASSERT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
        EXPECT_TRUE(holdsCounts(block, 0));
        ASSERT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
        EXPECT_TRUE(holdsCounts(block, 1024));
    }),
              0);
}

// Channel 4 cascades the two controllers on an AT: its page register is not where the program
// writes it (FFh), so a card on it captures into page 0 rather than into the buffer.
INSTANTIATE_TEST_SUITE_P(Channels, CaptureOnChannel, ::testing::Values(0, 1, 2, 3, 5, 6, 7));

TEST(WrongDmaChannel, NeitherOpenNorHandOverNorCloseHang) {
    // The card is on channel 1 but the variable says 3: no transfer ever ends.
    Surroundings around;
    around.blaster = "A220 I5 D3";
    AudioRig rig({}, around);
    std::vector<std::int16_t> block(1024, 77);
    bool handedOver = true;
    machine::Nanos afterOpen = 0;
    machine::Nanos afterBlock = 0;
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        afterOpen = rig.now();
        handedOver = rig.sb.SbGetBlock(block.data(), 1024);
        afterBlock = rig.now();
    }),
              0);
    EXPECT_EQ(rig.sb.ZeroLevel(), 128);
    EXPECT_FALSE(handedOver);
    EXPECT_EQ(block, std::vector<std::int16_t>(1024, 0));
    EXPECT_GE(afterOpen, machine::kSecond);
    EXPECT_LT(afterOpen, 2 * machine::kSecond);
    EXPECT_GE(afterBlock - afterOpen, machine::kSecond);
    EXPECT_LT(afterBlock - afterOpen, 2 * machine::kSecond);
    // The exit step waited its second too, then gave everything back.
    EXPECT_LT(rig.now() - afterBlock, 2 * machine::kSecond);
    EXPECT_FALSE(rig.sb.SbOpened());
    EXPECT_EQ(rig.m.dos().heap().allocatedBlocks(), 0u);
}

TEST(LostBlock, TheHandOverRestartsTheTransferAndCaptureGoesOn) {
    // A block that never ends (the channel is masked under the card's feet) gives silence once;
    // the restarted transfer then brings the source again.
    AudioRig rig;
    test::CountingSource source;
    std::vector<std::int16_t> block(1024);
    ASSERT_EQ(rig.run([&] {
        rig.sb.SbOpen();
        rig.card().setSource(&source);
        rig.sb.SbGetBlock(block.data(), 1024);
        rig.m.outb(0x0A, 5);  // mask channel 1: the card stalls holding its first byte
        EXPECT_FALSE(rig.sb.SbGetBlock(block.data(), 1024));
        EXPECT_EQ(block, std::vector<std::int16_t>(1024, 0));
        EXPECT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
        EXPECT_EQ(block[1], sampleOfCount(1));
    }),
              0);
}

}  // namespace
}  // namespace audio
