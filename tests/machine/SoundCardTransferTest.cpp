// 8-bit single-cycle input: what the card samples, when, and where it goes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "machine/AdcFeed.h"
#include "machine/SoundCardTestRig.h"

namespace machine::soundcard_test {
namespace {

constexpr std::uint8_t kTenKilohertz = 156;  // a sample every 100 us
constexpr Nanos kPeriod = 100 * kMicrosecond;

TEST(SoundCardTransfer, MovesLengthPlusOneBytesInOrderAndInterruptsAfterTheLast) {
    CardRig rig;
    ListSource source(rampSamples(100));
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    const Nanos start = rig.startInput(10);  // the program writes 9: length - 1

    // Byte k is taken at start + k periods; the interrupt comes one period after the last.
    for (std::size_t k = 0; k < 10; ++k) {
        rig.runUntil(start + static_cast<Nanos>(k) * kPeriod);
        EXPECT_EQ(rig.dma.bytes.size(), k + 1);
        EXPECT_EQ(rig.irq.raised, 0) << k;
        rig.runUntil(start + static_cast<Nanos>(k + 1) * kPeriod - 1);
        EXPECT_EQ(rig.dma.bytes.size(), k + 1);
    }
    EXPECT_TRUE(rig.card.transferring());
    EXPECT_EQ(rig.card.nextEventAt(), start + 10 * kPeriod);
    rig.runUntil(start + 10 * kPeriod);
    EXPECT_EQ(rig.irq.raised, 1);
    EXPECT_FALSE(rig.card.transferring());
    EXPECT_EQ(rig.card.nextEventAt(), kNever);

    EXPECT_EQ(rig.dma.bytes, rampBytes(0, 10));
    EXPECT_EQ(source.next, 10u) << "only the block's samples were taken";
    EXPECT_EQ(source.lastRate, 10000u);
    EXPECT_EQ(rig.card.bytesMoved(), 10u);
}

TEST(SoundCardTransfer, TheSourceWaitsBetweenTransfers) {
    CardRig rig;
    ListSource source(rampSamples(1000));
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    rig.startInput(64);
    rig.runToEnd();
    rig.runUntil(rig.clock.now() + kSecond);  // the program is slow to come back
    rig.in(0x0E);
    rig.startInput(64);
    rig.runToEnd();
    EXPECT_EQ(rig.dma.bytes, rampBytes(0, 128));
    EXPECT_EQ(rig.irq.raised, 2);
}

TEST(SoundCardTransfer, LargestBlockArrivesWholeInOneCatchUp) {
    CardRig rig;
    ListSource source(rampSamples(70000));
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    const Nanos start = rig.startInput(65536);
    rig.runUntil(start + 65536 * kPeriod);
    EXPECT_EQ(rig.dma.bytes, rampBytes(0, 65536));
    EXPECT_EQ(rig.irq.raised, 1);
}

struct ConversionCase {
    float sample;
    std::uint8_t byte;
};

TEST(SoundCardTransfer, SamplesBecomeUnsignedBytesWithSilenceAt128) {
    const ConversionCase cases[] = {
        {0.0f, 128},
        {1.0f, 255},
        {-1.0f, 0},
        {0.5f, 192},
        {-0.5f, 64},
        {2.0f, 255},
        {-3.0f, 0},
        {1.0f / 256, 129},  // halves round up
        {-1.0f / 256, 128},
        {127.0f / 128, 255},
        {-127.0f / 128, 1},
        {std::numeric_limits<float>::quiet_NaN(), 128},
        {std::numeric_limits<float>::infinity(), 255},
        {-std::numeric_limits<float>::infinity(), 0},
        {-std::numeric_limits<float>::quiet_NaN(), 128},
        {126.4f / 128, 254},
        {-128.4f / 128, 0},
        {-128.6f / 128, 0},
    };
    // Three times over, so that the cases fall at every place of the card's conversion steps.
    std::vector<float> samples;
    std::vector<std::uint8_t> expected;
    for (int round = 0; round < 3; ++round) {
        for (const auto& c : cases) {
            samples.push_back(c.sample);
            expected.push_back(c.byte);
        }
    }
    CardRig rig;
    ListSource source(samples);
    rig.card.setSource(&source);
    rig.startInput(static_cast<std::uint32_t>(samples.size()));
    rig.runToEnd();
    EXPECT_EQ(rig.dma.bytes, expected);
}

TEST(SoundCardTransfer, AnEndedSourceOrNoSourceGivesSilence) {
    CardRig rig;
    ListSource source({1.0f, -1.0f, 0.5f});
    rig.card.setSource(&source);
    rig.startInput(6);
    rig.runToEnd();
    EXPECT_EQ(rig.dma.bytes, (std::vector<std::uint8_t>{255, 0, 192, 128, 128, 128}));
    EXPECT_EQ(rig.irq.raised, 1);

    rig.in(0x0E);
    rig.card.setSource(nullptr);
    rig.startInput(3);
    rig.runToEnd();
    EXPECT_EQ(rig.dma.bytes.size(), 9u);
    EXPECT_EQ(rig.dma.bytes.back(), 128);
    EXPECT_EQ(rig.irq.raised, 2);
}

// Halt and reset both end a transfer on the spot, without an interrupt.
class SoundCardStops : public ::testing::TestWithParam<bool> {};

TEST_P(SoundCardStops, ATransferWithoutAnInterrupt) {
    const bool byReset = GetParam();
    CardRig rig;
    ListSource source(rampSamples(100));
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    const Nanos start = rig.startInput(50);
    rig.runUntil(start + 20 * kPeriod - 1);
    if (byReset) {
        ASSERT_TRUE(rig.resetDsp());
    } else {
        rig.dspWrite(0xD0);
    }
    const auto movedAtStop = rig.dma.bytes.size();
    EXPECT_GE(movedAtStop, 20u);
    EXPECT_FALSE(rig.card.transferring());
    rig.runUntil(rig.clock.now() + SoundCard::kBusyAfterWrite);
    EXPECT_EQ(rig.card.nextEventAt(), kNever);
    rig.runUntil(start + kSecond);
    EXPECT_EQ(rig.dma.bytes.size(), movedAtStop);
    EXPECT_EQ(rig.irq.raised, 0);
    EXPECT_EQ(rig.dma.bytes, rampBytes(0, movedAtStop));
}

INSTANTIATE_TEST_SUITE_P(Transfer, SoundCardStops, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& param) { return param.param ? "Reset" : "Halt"; });

TEST(SoundCardTransfer, AMaskedChannelStallsTheCardUntilItIsUnmasked) {
    CardRig rig;
    ListSource source(rampSamples(100));
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    rig.dma.masked = true;
    const Nanos start = rig.startInput(10);
    rig.runUntil(start + kSecond);
    EXPECT_TRUE(rig.dma.bytes.empty());
    EXPECT_EQ(rig.irq.raised, 0);
    EXPECT_TRUE(rig.card.transferring());
    EXPECT_EQ(rig.card.nextEventAt(), kNever) << "the card waits on the channel, not the clock";

    rig.dma.masked = false;
    const Nanos resumed = rig.clock.now();
    rig.runUntil(resumed);
    EXPECT_EQ(rig.dma.bytes.size(), 1u) << "the byte it held";
    rig.runToEnd();
    EXPECT_EQ(rig.irq.raised, 1);
    EXPECT_EQ(rig.clock.now(), resumed + 10 * kPeriod);
    EXPECT_EQ(rig.dma.bytes, rampBytes(0, 10)) << "no sample was lost while it waited";
}

TEST(SoundCardTransfer, ANewTimeConstantWhileStalledKeepsTheHeldByte) {
    CardRig rig;
    ListSource source(rampSamples(100));
    rig.card.setSource(&source);
    rig.dma.masked = true;
    rig.startInput(4);
    rig.runUntil(rig.clock.now() + kSecond);
    rig.setTimeConstant(kTenKilohertz);
    rig.dma.masked = false;
    rig.runUntil(rig.clock.now());
    rig.runToEnd();
    EXPECT_EQ(rig.dma.bytes, rampBytes(0, 4));
    EXPECT_EQ(rig.irq.raised, 1);
}

TEST(SoundCardTransfer, AChannelWhoseCountRanOutNeverSeesTheInterrupt) {
    CardRig rig;
    ListSource source(rampSamples(100));
    rig.card.setSource(&source);
    rig.dma.capacity = 5;
    const Nanos start = rig.startInput(10);
    rig.runToEnd();
    rig.runUntil(start + kSecond);
    EXPECT_EQ(rig.dma.bytes, rampBytes(0, 5));
    EXPECT_EQ(rig.irq.raised, 0);
    EXPECT_TRUE(rig.card.transferring());

    // The program gives up and cleans up: a reset frees the card for the next block.
    ASSERT_TRUE(rig.resetDsp());
    EXPECT_FALSE(rig.card.transferring());
}

// The host asks where in the input each block began: the samples taken before it, at each rate.
TEST(SoundCardTransfer, EachBlockKnowsWhereInTheStreamItBegan) {
    CardRig rig;
    ListSource source(rampSamples(1000));
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    rig.startInput(64);
    rig.runToEnd();
    const SoundCard::StreamPlace first = rig.card.lastBlockPlace();
    rig.in(0x0E);
    rig.startInput(64);
    rig.runToEnd();
    EXPECT_EQ(rig.card.lastBlockPlace().samples - first.samples, 64u);
    EXPECT_DOUBLE_EQ(rig.card.lastBlockPlace().secondsSince(first), 64 / 10000.0);
    // A new rate starts a new stretch of the stream; times still add up across it.
    rig.in(0x0E);
    rig.setTimeConstant(206);  // 50 us: 20000 a second
    EXPECT_DOUBLE_EQ(rig.card.nextBytePlace().secondsSince(first), 128 / 10000.0);
    rig.startInput(100);
    rig.runToEnd();
    rig.in(0x0E);
    rig.startInput(10);
    rig.runToEnd();
    EXPECT_NEAR(rig.card.lastBlockPlace().secondsSince(first), 128 / 10000.0 + 100 / 20000.0, 1e-12);
}

// The lead at 10 kHz.
constexpr std::size_t kLeadAtTenKilohertz = AdcFeed::kStreamLead / kPeriod;

TEST(SoundCardTransfer, HostPacedFreshStartTakesItsBytesOnTheCardClockFromTheNewestSound) {
    CardRig rig;
    ListSource source(rampSamples(3000), /*hostPaced=*/true);
    source.arrived = 1000;  // queued long before the transfer: only the newest stays as a lead
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    const Nanos t0 = rig.startInput(1024);

    rig.runUntil(t0 + 50 * kPeriod);
    const std::size_t onTime = rig.dma.bytes.size();
    EXPECT_NEAR(static_cast<double>(onTime), 51.0, 1.0) << "the count follows the card's clock";
    EXPECT_EQ(rig.dma.bytes, rampBytes(1000 - kLeadAtTenKilohertz, onTime));

    // The host falls behind the clock: the count still follows the crystal, the moments not
    // delivered yet are silence, and their samples are dropped when they come.
    rig.runUntil(t0 + 600 * kPeriod);
    const std::size_t silent = rig.dma.bytes.size() - kLeadAtTenKilohertz;
    EXPECT_NEAR(static_cast<double>(rig.dma.bytes.size()), 601.0, 1.0);
    source.arrived = 3000;
    rig.runUntil(t0 + 700 * kPeriod);
    EXPECT_NEAR(static_cast<double>(rig.dma.bytes.size()), 701.0, 1.0);
    EXPECT_EQ(rig.irq.raised, 0);

    rig.runToEnd();
    EXPECT_EQ(rig.irq.raised, 1);
    EXPECT_NEAR(static_cast<double>(rig.clock.now() - t0), 1024.0 * kPeriod, 2.0 * kPeriod);
    auto expected = rampBytes(1000 - kLeadAtTenKilohertz, kLeadAtTenKilohertz);
    expected.insert(expected.end(), silent, 128);
    const auto rest = rampBytes(1000 + silent, 1024 - kLeadAtTenKilohertz - silent);
    expected.insert(expected.end(), rest.begin(), rest.end());
    EXPECT_EQ(rig.dma.bytes, expected);
    // The block began with the lead, and the moments heard as silence count in the stream.
    EXPECT_EQ(rig.card.lastBlockPlace().samples, 1000 - kLeadAtTenKilohertz);
    EXPECT_EQ(rig.card.nextBytePlace().samples, 1000 - kLeadAtTenKilohertz + 1024);
}

TEST(SoundCardTransfer, HostPacedTransferRightAfterABlockGoesOnWithTheStreamAsItArrives) {
    CardRig rig;
    ListSource source(rampSamples(4000), /*hostPaced=*/true);
    source.arrived = 1000;
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    const Nanos t0 = rig.startInput(1024);
    source.arrived = 1000 - kLeadAtTenKilohertz + 1024;
    rig.runUntil(t0 + 1030 * kPeriod);
    ASSERT_EQ(rig.irq.raised, 1);
    ASSERT_EQ(rig.dma.bytes.size(), 1024u);
    // Right after the first block's last sample.
    const std::size_t firstOfSecond = 1000 - kLeadAtTenKilohertz + 1024;
    ASSERT_EQ(source.next, firstOfSecond);
    rig.dma.bytes.clear();
    rig.in(0x0E);  // acknowledge

    rig.startInput(1024);
    rig.runUntil(rig.clock.now() + SoundCard::kBusyAfterWrite);
    EXPECT_EQ(rig.card.nextEventAt(), kNever) << "the host wakes the machine, not the card";
    source.arrived = firstOfSecond + 300;
    rig.runUntil(rig.clock.now() + kMicrosecond);
    EXPECT_EQ(rig.dma.bytes, rampBytes(firstOfSecond, 300)) << "taken as it arrives, none lost";
    source.arrived = 4000;
    rig.runUntil(rig.clock.now() + kMicrosecond);
    EXPECT_EQ(rig.dma.bytes, rampBytes(firstOfSecond, 1024));
    EXPECT_EQ(rig.irq.raised, 2);
    EXPECT_EQ(source.next, firstOfSecond + 1024) << "what arrived beyond the block stays";
}

TEST(SoundCardTransfer, HostPacedSourceThatEndsFinishesTheBlockWithSilenceOnTheClock) {
    CardRig rig;
    ListSource source(rampSamples(100), /*hostPaced=*/true);
    source.arrived = 100;
    rig.card.setSource(&source);
    rig.setTimeConstant(kTenKilohertz);
    const Nanos t0 = rig.startInput(400);
    ASSERT_TRUE(source.ended());
    rig.runToEnd();
    EXPECT_EQ(rig.irq.raised, 1);
    EXPECT_NEAR(static_cast<double>(rig.clock.now() - t0), 400.0 * kPeriod, 1.0 * kPeriod);
    ASSERT_EQ(rig.dma.bytes.size(), 400u);
    EXPECT_EQ(rig.dma.bytes[99], rampBytes(99, 1)[0]);
    EXPECT_EQ(rig.dma.bytes[100], 128);
    EXPECT_EQ(rig.dma.bytes[399], 128);
}

}  // namespace
}  // namespace machine::soundcard_test
