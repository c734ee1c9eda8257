#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "MachineTestSupport.h"

namespace machine {
namespace {

using test::programTransfer;
using test::quietConfig;
using test::readCount;

struct TransferCase {
    int channel;
    std::uint8_t page;
    std::uint16_t address;
    std::uint16_t bytes;
};

class DmaTransfer : public ::testing::TestWithParam<TransferCase> {};

// A device that pushes a numbered byte sequence through its channel until it is refused.
class FakeDevice {
public:
    explicit FakeDevice(DmaChannel& channel) : channel_(channel) {}
    std::size_t push(std::size_t limit) {
        std::size_t moved = 0;
        while (moved < limit && channel_.deviceToMemory(byte(next_))) {
            ++moved;
            ++next_;
        }
        return moved;
    }
    static std::uint8_t byte(std::size_t i) { return static_cast<std::uint8_t>(i * 7 + 1); }

private:
    DmaChannel& channel_;
    std::size_t next_ = 0;
};

std::size_t pushBytes(DmaChannel& channel, std::size_t limit) { return FakeDevice(channel).push(limit); }

TEST_P(DmaTransfer, LandsAtPageAndAddressAndStopsAtTerminalCount) {
    const TransferCase c = GetParam();
    std::ostringstream console;
    Machine m(quietConfig(console));
    programTransfer(m, c.channel, c.page, c.address, c.bytes);
    EXPECT_EQ(readCount(m, c.channel), c.bytes - 1);

    // Half the block first: the count read through the port shows the remainder.
    FakeDevice device(m.dmaChannel(c.channel));
    const std::size_t half = c.bytes / 2;
    ASSERT_EQ(device.push(half), half);
    EXPECT_EQ(readCount(m, c.channel), c.bytes - 1 - half);

    // The rest moves, then terminal count refuses everything more.
    EXPECT_EQ(device.push(100000), c.bytes - half);
    EXPECT_EQ(readCount(m, c.channel), 0xFFFF);
    EXPECT_FALSE(m.dmaChannel(c.channel).deviceToMemory(0x55));

    const std::uint32_t start = static_cast<std::uint32_t>(c.page) << 16 | c.address;
    for (std::size_t i = 0; i < c.bytes; ++i)
        ASSERT_EQ(m.memory().readPhysical(start + static_cast<std::uint32_t>(i)), FakeDevice::byte(i)) << "byte " << i;
    EXPECT_EQ(m.memory().readPhysical(start + c.bytes), 0) << "nothing beyond the block";
    EXPECT_EQ(m.memory().readPhysical(start - 1), 0) << "nothing before the block";
}

INSTANTIATE_TEST_SUITE_P(Channels, DmaTransfer,
                         ::testing::Values(TransferCase{1, 0x02, 0x0000, 1024}, TransferCase{0, 0x05, 0x1000, 300},
                                           TransferCase{3, 0x0E, 0x8000, 8192}, TransferCase{5, 0x03, 0x0000, 1024},
                                           TransferCase{7, 0x09, 0x0010, 17}, TransferCase{2, 0x01, 0x0000, 1}));

TEST(DmaController, MaskedChannelMovesNothing) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    programTransfer(m, 1, 0x02, 0, 64);
    m.outb(0x0A, 4 + 1);  // mask channel 1 again
    EXPECT_FALSE(m.dmaChannel(1).deviceToMemory(0x42));
    EXPECT_EQ(readCount(m, 1), 63);
    EXPECT_EQ(m.memory().readPhysical(0x20000), 0);

    // Every channel starts masked.
    for (int channel = 0; channel < 8; ++channel)
        EXPECT_FALSE(m.dmaChannel(channel).deviceToMemory(1)) << "channel " << channel;
}

TEST(DmaController, ReprogrammedAfterTerminalCountMovesAgain) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    programTransfer(m, 1, 0x02, 0, 4);
    EXPECT_EQ(pushBytes(m.dmaChannel(1), 100), 4u);
    programTransfer(m, 1, 0x02, 0, 4);
    EXPECT_EQ(pushBytes(m.dmaChannel(1), 100), 4u);
}

TEST(DmaController, StatusShowsTerminalCountOnceAndPagesReadBack) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    programTransfer(m, 1, 0x02, 0, 2);
    pushBytes(m.dmaChannel(1), 10);
    EXPECT_EQ(m.inb(0x08) & 0x02, 0x02);
    EXPECT_EQ(m.inb(0x08) & 0x02, 0x00);

    const std::uint16_t pages[] = {0x81, 0x82, 0x83, 0x87, 0x89, 0x8A, 0x8B, 0x8F};
    std::uint8_t value = 0x10;
    for (const auto port : pages) {
        m.outb(port, value);
        EXPECT_EQ(m.inb(port), value) << std::hex << port;
        ++value;
    }
}

TEST(DmaController, FlipFlopOrdersAddressBytes) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    m.outb(0x0C, 0);
    m.outb(0x02, 0x34);
    m.outb(0x02, 0x12);
    m.outb(0x0C, 0);
    EXPECT_EQ(m.inb(0x02), 0x34);
    EXPECT_EQ(m.inb(0x02), 0x12);
    EXPECT_EQ(m.dma().currentAddress(1), 0x1234);
}

TEST(DmaController, AutoInitialisationReloadsInsteadOfStopping) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    programTransfer(m, 1, 0x02, 0x0100, 3, 0x54);  // 0x44 with the auto-initialise bit
    EXPECT_EQ(pushBytes(m.dmaChannel(1), 7), 7u);
    EXPECT_EQ(m.dma().currentAddress(1), 0x0101);
    EXPECT_EQ(readCount(m, 1), 1);
}

// Runs against single bytes: a controller given a run must end in every state (memory, address,
// count, mask, status) that offering the same bytes one at a time reaches, run after run,
// wherever terminal count, a page wrap or the end of memory falls in the run.
struct RunCase {
    const char* name;
    int channel;
    std::uint8_t page;
    std::uint16_t address;
    std::uint16_t bytes;
    std::uint8_t modeBase;          // 0x44 single, +0x10 auto-initialise, +0x20 down
    std::vector<std::size_t> runs;  // offered one after the other
};

class DmaRuns : public ::testing::TestWithParam<RunCase> {};

struct ChannelState {
    std::uint16_t address, count;
    bool masked;
    std::uint8_t status;
    bool operator==(const ChannelState&) const = default;
};

ChannelState stateOf(Machine& m, int channel) {
    const std::uint8_t status = m.inb(channel >= 4 ? 0xD0 : 0x08);  // read clears it: both sides read
    return {m.dma().currentAddress(channel), readCount(m, channel), m.dma().masked(channel), status};
}

TEST_P(DmaRuns, EndWhereSingleBytesEnd) {
    const RunCase c = GetParam();
    std::ostringstream console;
    Machine byBytes(quietConfig(console));
    Machine byRuns(quietConfig(console));
    programTransfer(byBytes, c.channel, c.page, c.address, c.bytes, c.modeBase);
    programTransfer(byRuns, c.channel, c.page, c.address, c.bytes, c.modeBase);
    std::size_t next = 0;
    for (std::size_t r = 0; r < c.runs.size(); ++r) {
        std::vector<std::uint8_t> run(c.runs[r]);
        for (auto& byte : run) byte = FakeDevice::byte(next++);
        std::size_t single = 0;
        while (single < run.size() && byBytes.dmaChannel(c.channel).deviceToMemory(run[single])) ++single;
        EXPECT_EQ(byRuns.dmaChannel(c.channel).deviceToMemoryRun(run), single) << "run " << r;
        EXPECT_EQ(stateOf(byRuns, c.channel), stateOf(byBytes, c.channel)) << "run " << r;
    }
    const std::uint8_t* a = byBytes.memory().data();
    const std::uint8_t* b = byRuns.memory().data();
    EXPECT_TRUE(std::equal(a, a + Memory::kSize, b));
}

INSTANTIATE_TEST_SUITE_P(
    Runs, DmaRuns,
    ::testing::Values(RunCase{"WholeBlock", 1, 0x02, 0x0000, 1024, 0x44, {1024, 5}},
                      RunCase{"PiecesAcrossTerminalCount", 1, 0x02, 0x0010, 300, 0x44, {7, 100, 250, 3}},
                      RunCase{"OneByteRuns", 3, 0x0E, 0x8000, 9, 0x44, {1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
                      RunCase{"WrapsWithinItsPage", 1, 0x04, 0xFFF0, 64, 0x44, {40, 40}},
                      RunCase{"AutoInitialiseGoesRoundAgain", 1, 0x02, 0x0100, 10, 0x54, {25, 3, 17}},
                      RunCase{"AutoInitialiseAcrossTheWrap", 0, 0x06, 0xFFFC, 8, 0x54, {5, 20}},
                      RunCase{"Downwards", 1, 0x03, 0x0200, 100, 0x64, {30, 90}},
                      RunCase{"DownwardsThroughZero", 2, 0x03, 0x0004, 20, 0x64, {12, 12}},
                      RunCase{"DownwardsAutoInitialise", 5, 0x07, 0x0003, 6, 0x74, {4, 11}},
                      RunCase{"AboveTheFirstMegabyte", 7, 0x12, 0x0000, 50, 0x44, {60}},
                      RunCase{"LastPageOfMemory", 1, 0x0F, 0xFFE0, 64, 0x44, {64}},
                      RunCase{"FullCountOfAPage", 1, 0x05, 0x0000, 0, 0x44, {70000}},
                      RunCase{"NotWriteToMemory", 1, 0x02, 0x0000, 16, 0x48, {16}}),
    [](const ::testing::TestParamInfo<RunCase>& runCase) { return std::string(runCase.param.name); });

TEST(DmaController, RunStopsAtAMaskedChannelAndGoesOnWhenUnmasked) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    programTransfer(m, 1, 0x02, 0, 64);
    m.outb(0x0A, 4 + 1);
    const std::vector<std::uint8_t> run(10, 0x5A);
    EXPECT_EQ(m.dmaChannel(1).deviceToMemoryRun(run), 0u);
    m.outb(0x0A, 1);
    EXPECT_EQ(m.dmaChannel(1).deviceToMemoryRun(run), 10u);
    EXPECT_EQ(readCount(m, 1), 53);
    EXPECT_EQ(m.memory().readPhysical(0x20009), 0x5A);
    EXPECT_EQ(m.memory().readPhysical(0x2000A), 0);
}

}  // namespace
}  // namespace machine
