#include <gtest/gtest.h>

#include "MachineTestSupport.h"
#include "support/TestSources.h"

namespace machine {
namespace {

using test::quietConfig;

struct CardCase {
    std::uint16_t base;
    std::uint8_t irq;
    std::uint8_t dma;
    std::uint16_t version;
    std::uint8_t vector;
};

class CardWiring : public ::testing::TestWithParam<CardCase> {
protected:
    void SetUp() override {
        const CardCase c = GetParam();
        MachineConfig config = quietConfig(console, true);
        config.soundCard.basePort = c.base;
        config.soundCard.irq = c.irq;
        config.soundCard.dmaChannel = c.dma;
        config.soundCard.dspVersion = c.version;
        m.emplace(config);
        m->soundCard()->setSource(&source);
        base = c.base;
    }
    std::uint8_t in(std::uint16_t offset) { return m->inb(static_cast<std::uint16_t>(base + offset)); }
    void dspWrite(std::uint8_t value) {
        for (int i = 0; i < 65534 && (in(0x0C) & 0x80) != 0; ++i) {}
        m->outb(static_cast<std::uint16_t>(base + 0x0C), value);
    }
    std::uint8_t dspRead() {
        for (int i = 0; i < 100000 && (in(0x0E) & 0x80) == 0; ++i) {}
        return in(0x0A);
    }

    std::ostringstream console;
    // Its samples' bytes are 1, 2, 3, ... 250, 1, 2, ... so that order and count show.
    test_support::CountingSource source{250, 1};
    std::optional<Machine> m;
    std::uint16_t base = 0;
};

TEST_P(CardWiring, ResetIdentifyAndVersionAnswerAtTheConfiguredPort) {
    m->outb(static_cast<std::uint16_t>(base + 6), 1);
    for (int i = 0; i < 20; ++i) in(6);
    m->outb(static_cast<std::uint16_t>(base + 6), 0);
    EXPECT_EQ(dspRead(), 0xAA);
    dspWrite(0xE0);
    dspWrite(0xAA);
    EXPECT_EQ(dspRead(), 0x55);
    dspWrite(0xE1);
    const std::uint8_t major = dspRead();
    const std::uint8_t minor = dspRead();
    EXPECT_EQ(major << 8 | minor, GetParam().version);
}

TEST_P(CardWiring, TransferLandsInMemoryAndInterruptsOnlyAfterLengthPlusOneBytes) {
    const CardCase c = GetParam();
    constexpr std::uint16_t kBytes = 1024;
    constexpr std::uint8_t kPage = 2;
    // Sentinels around the block.
    m->memory().writePhysical(kPage << 16 | kBytes, 0xEE);
    m->memory().writePhysical((kPage << 16) - 1, 0xEE);

    int interrupts = 0;
    std::uint16_t countAtInterrupt = 0;
    m->setVector(c.vector, InterruptHandler([&] {
                     ++interrupts;
                     countAtInterrupt = test::readCount(*m, c.dma);
                     in(0x0E);
                     m->outb(0x20, 0x20);
                     if (c.irq > 7) m->outb(0xA0, 0x20);
                 }));
    // Unmask the card's line as the program does: the complement of 1 shl irq, high byte into
    // A1h, low byte into 21h.
    const auto mask = static_cast<std::uint16_t>(~(1u << c.irq));
    m->outb(0xA1, static_cast<std::uint8_t>(m->inb(0xA1) & (mask >> 8)));
    m->outb(0x21, static_cast<std::uint8_t>(m->inb(0x21) & mask));

    dspWrite(0x40);
    dspWrite(156);  // 10 000 samples per second
    test::programTransfer(*m, c.dma, kPage, 0, kBytes);
    dspWrite(0x24);
    dspWrite(static_cast<std::uint8_t>(kBytes - 1));
    dspWrite(static_cast<std::uint8_t>((kBytes - 1) >> 8));
    const Nanos start = m->clock().now();

    // Halfway through the block the count shows the bytes still to come, and no interrupt yet.
    test::pollUntil(*m, start + kBytes / 2 * 100 * kMicrosecond);
    EXPECT_EQ(interrupts, 0);
    const std::uint16_t midCount = test::readCount(*m, c.dma);
    EXPECT_GT(midCount, 400);
    EXPECT_LT(midCount, 624);

    ASSERT_TRUE(test::pollFor(*m, kSecond, [&] { return interrupts > 0; }));
    EXPECT_EQ(interrupts, 1);
    EXPECT_EQ(countAtInterrupt, 0xFFFF) << "all length + 1 bytes had moved";
    EXPECT_GE(m->clock().now() - start, kBytes * 100 * kMicrosecond);
    for (std::uint32_t i = 0; i < kBytes; ++i)
        ASSERT_EQ(m->memory().readPhysical(kPage << 16 | i), i % 250 + 1) << "byte " << i;
    EXPECT_EQ(m->memory().readPhysical(kPage << 16 | kBytes), 0xEE);
    EXPECT_EQ(m->memory().readPhysical((kPage << 16) - 1), 0xEE);
}

INSTANTIATE_TEST_SUITE_P(Cards, CardWiring,
                         ::testing::Values(CardCase{0x220, 5, 1, 0x040D, 0x0D}, CardCase{0x240, 10, 5, 0x0302, 0x72},
                                           CardCase{0x260, 2, 3, 0x0201, 0x0A}, CardCase{0x210, 7, 0, 0x0200, 0x0F}));

TEST(CardWiring, DefaultMachineHasOneCardAt220hOnIrq5AndDma1WithDsp413) {
    MachineConfig config;
    std::ostringstream console;
    config.dos.console = &console;
    Machine m(config);
    ASSERT_NE(m.soundCard(), nullptr);
    EXPECT_EQ(m.soundCard()->config().basePort, 0x220);
    EXPECT_EQ(m.soundCard()->config().irq, 5);
    EXPECT_EQ(m.soundCard()->config().dmaChannel, 1);
    EXPECT_EQ(m.soundCard()->config().dspVersion, 0x040D);
}

TEST(CardWiring, WithoutACardEveryProbeReadsFF) {
    std::ostringstream console;
    Machine m(quietConfig(console, false));
    EXPECT_EQ(m.soundCard(), nullptr);
    for (const int base : {0x220, 0x210, 0x230, 0x240, 0x250, 0x260}) {
        m.outb(static_cast<std::uint16_t>(base + 6), 1);
        m.outb(static_cast<std::uint16_t>(base + 6), 0);
        for (const int offset : {0x06, 0x0A, 0x0C, 0x0E})
            EXPECT_EQ(m.inb(static_cast<std::uint16_t>(base + offset)), 0xFF);
    }
}

TEST(CardWiring, ImpossibleLinesAreRefusedWithAReason) {
    MachineConfig config;
    config.soundCard.irq = 16;
    EXPECT_THROW(Machine{config}, std::invalid_argument);
    config.soundCard.irq = 5;
    config.soundCard.dmaChannel = 8;
    EXPECT_THROW(Machine{config}, std::invalid_argument);
}

}  // namespace
}  // namespace machine
