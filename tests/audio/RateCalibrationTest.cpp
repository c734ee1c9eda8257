#include <gtest/gtest.h>

#include <cmath>

#include "AudioTestRig.h"

namespace audio {
namespace {

using test::AudioRig;

TEST(EffectiveRate, FromTheCountLeftAfterTheTicks) {
    // After k of its 8192 bytes the channel's count reads 8191 - k: 8191 - 1440 = 6751 samples
    // moved in 12 ticks.
    EXPECT_NEAR(RateCalibration::effectiveRateFrom(1440, 12), 10242.67, 0.01);
    EXPECT_DOUBLE_EQ(RateCalibration::effectiveRateFrom(1440, 12), 6751 * 18.2065 / 12);
    // A finished transfer reads FFFFh: all 8192 moved.
    EXPECT_DOUBLE_EQ(RateCalibration::effectiveRateFrom(0xFFFF, 3), 8192 * 18.2065 / 3);
    EXPECT_DOUBLE_EQ(RateCalibration::effectiveRateFrom(8191, 12), 0.0);
}

struct TicksCase {
    std::uint16_t requested;
    std::uint16_t actual;
    std::uint16_t ticks;
};

class MeasureTicks : public ::testing::TestWithParam<TicksCase> {};

TEST_P(MeasureTicks, FollowTheRateTheCardRunsAt) {
    const TicksCase c = GetParam();
    EXPECT_EQ(RateCalibration::ticksFor(c.actual, RateCalibration::kInitialTicks), c.ticks);
    // However many ticks, the 8192-sample transfer is still running when they have passed.
    EXPECT_LT(c.ticks * c.actual / 18.2065, 8192.0);
}

INSTANTIATE_TEST_SUITE_P(Rates, MeasureTicks,
                         ::testing::Values(TicksCase{5512, 5524, 12}, TicksCase{10240, 10309, 12},
                                           TicksCase{12000, 12000, 12}, TicksCase{12001, 12048, 12},
                                           // The requested rate would give 12 ticks, and the card at 12500 would
                                           // finish its transfer before they passed.
                                           TicksCase{12346, 12500, 11}, TicksCase{12500, 12500, 11},
                                           TicksCase{22050, 22222, 6}, TicksCase{44100, 45454, 3},
                                           TicksCase{48000, 50000, 2}));

TEST(MeasureTicksKept, AtAndBelow12000TheKeptValueStays) {
    EXPECT_EQ(RateCalibration::ticksFor(12000, 7), 7);
    EXPECT_EQ(RateCalibration::ticksFor(5524, 12), 12);
    EXPECT_EQ(RateCalibration::ticksFor(12001, 7), 12);
}

class VirtualMeasurement : public ::testing::TestWithParam<std::uint16_t> {};

TEST_P(VirtualMeasurement, GivesTheRateTheCardSamplesAtToASample) {
    AudioRig rig;
    test_support::SineSource tone(440.0, 0.5);
    rig.card().setSource(&tone);
    double measured = 0;
    ASSERT_EQ(rig.run([&] {
        rig.timer.TimerInit();
        rig.sb.SbOpen();
        measured = rig.calibration.SbMeasureRate(GetParam());
        // The card is left idle with the measurement in its buffer.
        EXPECT_TRUE(rig.sb.BlockDone());
        EXPECT_FALSE(rig.card().transferring());
    }),
              0);
    const double actual = rig.sb.ActualRate();
    EXPECT_EQ(actual, 1000000 / (1000000 / GetParam()));
    // The card's crystal gives a sample every q microseconds. The count moves in whole samples
    // and the transfer starts a few microseconds after the tick, so the measurement is the
    // crystal's rate to within about a sample of its length; no bias on top of that.
    const double crystal = 1e6 / (1000000 / GetParam());
    const double ticks = rig.calibration.MeasureTicks();
    const double samples = crystal * ticks / 18.2065;
    EXPECT_LT(std::abs(measured - crystal) / crystal, 1.5 / samples)
        << "measured " << measured << " for " << crystal << " in " << ticks << " ticks";
    if (GetParam() == 10240) {
        EXPECT_LT(std::abs(measured - crystal) / crystal, 0.0001) << measured;
    }
}

INSTANTIATE_TEST_SUITE_P(Rates, VirtualMeasurement,
                         ::testing::Values(5512, 8000, 10000, 10240, 11025, 12001, 12346, 12500, 22050, 44100, 48000));

TEST(Measurement, StartsOnATickBoundaryAndLastsTheTicks) {
    AudioRig rig;
    ASSERT_EQ(rig.run([&] {
        rig.timer.TimerInit();
        rig.sb.SbOpen();
        const std::uint32_t before = rig.timer.ticks();
        rig.calibration.SbMeasureRate(22050);
        // Two ticks to reach a boundary, six to measure; the transfer then ends within the
        // next tick.
        const std::uint32_t passed = rig.timer.ticks() - before;
        EXPECT_GE(passed, 8u);
        EXPECT_LE(passed, 9u);
    }),
              0);
    EXPECT_EQ(rig.calibration.MeasureTicks(), 6);
}

TEST(Measurement, TheFirstBlockAfterItIsTheStartOfTheMeasurementTransfer) {
    AudioRig rig;
    test::CountingSource source;
    std::vector<std::int16_t> block(1024);
    ASSERT_EQ(rig.run([&] {
        rig.timer.TimerInit();
        rig.sb.SbOpen();
        rig.card().setSource(&source);
        rig.calibration.SbMeasureRate(10240);
        ASSERT_TRUE(rig.sb.SbGetBlock(block.data(), 1024));
    }),
              0);
    for (std::size_t i = 0; i < block.size(); ++i)
        ASSERT_EQ(block[i], static_cast<std::int8_t>(static_cast<std::uint8_t>(i - 128))) << i;
}

TEST(Measurement, AWrongDmaChannelEndsInAFarOffRateNotAHang) {
    test::Surroundings around;
    around.blaster = "A220 I5 D3";  // the card is on channel 1
    AudioRig rig({}, around);
    double measured = 0;
    ASSERT_EQ(rig.run([&] {
        rig.timer.TimerInit();
        rig.sb.SbOpen();
        measured = rig.calibration.SbMeasureRate(10240);
    }),
              0);
    // Nothing moved: the count still reads 8191, no samples, a rate of 0 that start-up refuses.
    EXPECT_EQ(measured, 0.0);
    EXPECT_LT(rig.now(), 10 * machine::kSecond);
}

}  // namespace
}  // namespace audio
