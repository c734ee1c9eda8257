#include <gtest/gtest.h>

#include <array>

#include "AudioTestRig.h"

namespace audio {
namespace {

using test::AudioRig;
using test::CardKind;
using test::out;
using test::SpiedRig;

CardKind cardWith(std::uint16_t version, std::uint8_t irq = 5, std::uint16_t base = 0x220) {
    CardKind kind;
    kind.version = version;
    kind.irq = irq;
    kind.base = base;
    return kind;
}

TEST(PortScan, TriesEveryCandidateInOrderUntilOneAnswers) {
    SpiedRig rig(cardWith(0x040D, 5, 0x250));
    ASSERT_EQ(rig.run([&] { rig.sb.SbOpen(); }), 0);
    EXPECT_EQ(rig.sb.Card().basePort, 0x250);
    const auto resets = rig.writesTo({0x216, 0x226, 0x236, 0x246, 0x256, 0x266});
    // Each probe raises the reset line; the card found is reset once more when it is closed.
    std::vector<std::uint16_t> raised;
    for (const auto& a : resets)
        if (a.value == 1) raised.push_back(a.port);
    EXPECT_EQ(raised, (std::vector<std::uint16_t>{0x226, 0x216, 0x236, 0x246, 0x256, 0x256}));
}

TEST(Probe, SpeaksResetIdentifyVersionAndForcedInterruptInThatOrder) {
    SpiedRig rig(cardWith(0x0302));
    ASSERT_TRUE(rig.sb.SbProbe());
    std::vector<test::PortAccess> writes = rig.writesTo({0x226, 0x22C});
    EXPECT_EQ(writes, (std::vector<test::PortAccess>{out(0x226, 1), out(0x226, 0), out(0x22C, 0xE0), out(0x22C, 0xAA),
                                                     out(0x22C, 0xE1), out(0x22C, 0xF2)}));
    // Twenty reads of the reset port between raising and lowering it.
    int resetReads = 0;
    for (const auto& a : rig.accessesTo({0x226}, false)) resetReads += a.write ? 0 : 1;
    EXPECT_EQ(resetReads, 20);
    EXPECT_EQ(rig.sb.Card().dspVersion, 0x0302);
    EXPECT_EQ(rig.sb.Card().irqLine, 5);
}

struct VersionCase {
    std::uint16_t version;
    bool accepted;
};

class DspVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(DspVersion, OnlyVersionsAbove101AreTaken) {
    AudioRig rig(cardWith(GetParam().version));
    const int code = rig.run([&] { rig.sb.SbOpen(); });
    EXPECT_EQ(code, GetParam().accepted ? 0 : 1);
    if (GetParam().accepted) {
        EXPECT_EQ(rig.sb.Card().dspVersion, GetParam().version);
    }
}

INSTANTIATE_TEST_SUITE_P(Versions, DspVersion,
                         ::testing::Values(VersionCase{0x0100, false}, VersionCase{0x0101, false},
                                           VersionCase{0x0102, true}, VersionCase{0x0201, true},
                                           VersionCase{0x0302, true}, VersionCase{0x040D, true}));

struct IrqCase {
    std::uint8_t cardIrq;
    bool detected;
    std::uint8_t line;  // as detected
};

class IrqDetection : public ::testing::TestWithParam<IrqCase> {};

TEST_P(IrqDetection, FindsTheCandidateLinesOnly) {
    const IrqCase c = GetParam();
    AudioRig rig(cardWith(0x040D, c.cardIrq));
    std::vector<std::int16_t> block(1024);
    bool captured = false;
    const int code = rig.run([&] {
        rig.sb.SbOpen();
        // The capture interrupt arrives on the line found.
        captured = rig.sb.SbGetBlock(block.data(), 1024) && rig.sb.SbGetBlock(block.data(), 1024);
    });
    EXPECT_EQ(code, c.detected ? 0 : 1);
    if (!c.detected) {
        EXPECT_EQ(rig.console.str(), "SoundBlaster is not detected.\n");
        // The wait for an interrupt that never comes is short, however long a poll point waits.
        EXPECT_LT(rig.now(), 200 * machine::kMillisecond);
        return;
    }
    EXPECT_EQ(rig.sb.Card().irqLine, c.line);
    EXPECT_TRUE(captured);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, IrqDetection,
    ::testing::Values(IrqCase{2, true, 2}, IrqCase{3, true, 3}, IrqCase{5, true, 5}, IrqCase{7, true, 7},
                      IrqCase{10, true, 10},
                      // An AT sends IRQ 9 on to the vector of IRQ 2, so a card there is found as 2.
                      IrqCase{9, true, 2}, IrqCase{4, false, 0}, IrqCase{6, false, 0}, IrqCase{11, false, 0},
                      IrqCase{15, false, 0}));

TEST(IrqDetectionRecord, DerivesVectorMaskPortAndBit) {
    struct Case {
        std::uint8_t irq, vector, maskPort, bit;
    };
    for (const Case c : {Case{2, 0x0A, 0x21, 0x04}, Case{3, 0x0B, 0x21, 0x08}, Case{5, 0x0D, 0x21, 0x20},
                         Case{7, 0x0F, 0x21, 0x80}, Case{10, 0x72, 0xA1, 0x04}}) {
        AudioRig rig(cardWith(0x040D, c.irq));
        ASSERT_EQ(rig.run([&] { rig.sb.SbOpen(); }), 0);
        const SbCard& card = rig.sb.Card();
        EXPECT_EQ(card.interruptVector, c.vector);
        EXPECT_EQ(card.picMaskPort, c.maskPort);
        EXPECT_EQ(card.irqBit, c.bit);
        EXPECT_EQ(card.irqBitComplement, static_cast<std::uint8_t>(~c.bit));
    }
}

class DetectionLeavesNoTrace : public ::testing::TestWithParam<std::uint8_t> {};

TEST_P(DetectionLeavesNoTrace, VectorsAndMasksAreAsFound) {
    AudioRig rig(cardWith(0x040D, GetParam()));
    // Masks and vectors as some other program might have left them.
    rig.m.outb(0x21, 0x98);
    rig.m.outb(0xA1, 0xE9);
    constexpr std::array<std::uint8_t, 5> kVectors = {0x0A, 0x0B, 0x0D, 0x0F, 0x72};
    std::array<machine::InterruptHandler, 5> before;
    for (std::size_t i = 0; i < kVectors.size(); ++i) {
        before[i] = machine::InterruptHandler([] {});
        rig.m.setVector(kVectors[i], before[i]);
    }
    const machine::InterruptHandler timer = rig.m.getVector(0x08);

    ASSERT_TRUE(rig.sb.SbResetDsp());
    EXPECT_TRUE(rig.sb.SbDetectIrq());
    EXPECT_EQ(rig.sb.Card().irqLine, GetParam());
    for (std::size_t i = 0; i < kVectors.size(); ++i) EXPECT_EQ(rig.m.getVector(kVectors[i]), before[i]);
    EXPECT_EQ(rig.m.getVector(0x08), timer);
    EXPECT_EQ(rig.m.masterPic().mask(), 0x98);
    EXPECT_EQ(rig.m.slavePic().mask(), 0xE9);
    EXPECT_EQ(rig.m.masterPic().inService(), 0);
    EXPECT_EQ(rig.m.slavePic().inService(), 0);
    EXPECT_TRUE(rig.m.interruptsEnabled());
}

INSTANTIATE_TEST_SUITE_P(Lines, DetectionLeavesNoTrace, ::testing::Values(2, 3, 5, 7, 10));

TEST(DetectionLeavesNoTraceWhenNothingAnswers, MasksAndVectorsAsFound) {
    AudioRig rig(cardWith(0x040D, 4));
    const std::uint8_t master = rig.m.masterPic().mask();
    const std::uint8_t slave = rig.m.slavePic().mask();
    std::array<machine::InterruptHandler, 5> before;
    constexpr std::array<std::uint8_t, 5> kVectors = {0x0A, 0x0B, 0x0D, 0x0F, 0x72};
    for (std::size_t i = 0; i < kVectors.size(); ++i) before[i] = rig.m.getVector(kVectors[i]);
    ASSERT_TRUE(rig.sb.SbResetDsp());
    EXPECT_FALSE(rig.sb.SbDetectIrq());
    EXPECT_EQ(rig.sb.Card().irqLine, 0);
    for (std::size_t i = 0; i < kVectors.size(); ++i) EXPECT_EQ(rig.m.getVector(kVectors[i]), before[i]);
    EXPECT_EQ(rig.m.masterPic().mask(), master);
    EXPECT_EQ(rig.m.slavePic().mask(), slave);
}

TEST(AbsentCard, EndsTheProgramAtOnceWithItsMessage) {
    CardKind none;
    none.present = false;
    AudioRig rig(none);
    EXPECT_EQ(rig.run([&] { rig.sb.SbOpen(); }), 1);
    EXPECT_EQ(rig.console.str(), "SoundBlaster is not detected.\n");
    EXPECT_FALSE(rig.sb.SbOpened());
    // A port without a card reads FFh, so each probe ends at once.
    EXPECT_LT(rig.now(), 10 * machine::kMillisecond);
    EXPECT_EQ(rig.m.dos().heap().allocatedBlocks(), 0u);
}

TEST(SilentDsp, ACardThatResetsAndThenStopsAnsweringFailsItsProbe) {
    SpiedRig rig;
    bool resetAnswered = false;
    rig.readOverride = [&](std::uint16_t port) -> std::optional<std::uint8_t> {
        if (port == 0x22A) resetAnswered = true;
        if (port == 0x22E && resetAnswered) return 0x7F;  // never a byte waiting again
        return std::nullopt;
    };
    const machine::Nanos start = rig.m.clock().now();
    EXPECT_EQ(rig.run([&] { rig.sb.SbOpen(); }), 1);
    EXPECT_EQ(rig.console.str(), "SoundBlaster is not detected.\n");
    const machine::Nanos spent = rig.m.clock().now() - start;
    EXPECT_GE(spent, 100 * machine::kMillisecond);
    EXPECT_LT(spent, 300 * machine::kMillisecond);
}

TEST(SilentDsp, AResetThatNeverAnswersFailsWithinTheDspBound) {
    SpiedRig rig;
    rig.readOverride = [](std::uint16_t port) -> std::optional<std::uint8_t> {
        if (port == 0x22E) return 0x7F;
        return std::nullopt;
    };
    const machine::Nanos start = rig.m.clock().now();
    EXPECT_FALSE(rig.sb.SbResetDsp());
    EXPECT_GE(rig.m.clock().now() - start, 100 * machine::kMillisecond);
    EXPECT_LT(rig.m.clock().now() - start, 200 * machine::kMillisecond);
}

}  // namespace
}  // namespace audio
