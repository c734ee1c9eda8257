// A card whose crystal is off: it samples faster or slower than its time constant promises.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>

#include "machine/SoundCardTestRig.h"

namespace machine::soundcard_test {
namespace {

struct ClockCase {
    double scale;
    std::uint8_t timeConstant;
    unsigned nominalRate;
};

class SoundCardClock : public ::testing::TestWithParam<ClockCase> {};

SoundCardConfig withScale(double scale) {
    SoundCardConfig config;
    config.clockScale = scale;
    return config;
}

// The real length of one sample period, in nanoseconds.
double realPeriod(const ClockCase& c) { return (256.0 - c.timeConstant) * static_cast<double>(kMicrosecond) / c.scale; }

TEST_P(SoundCardClock, ATransferOfNBytesTakesNOverTheRealRate) {
    const ClockCase& c = GetParam();
    constexpr std::uint32_t kBytes = 8192;
    CardRig rig(withScale(c.scale));
    ListSource source(rampSamples(kBytes));
    rig.card.setSource(&source);
    rig.setTimeConstant(c.timeConstant);
    const Nanos start = rig.startInput(kBytes);
    rig.runToEnd();
    ASSERT_EQ(rig.irq.raised, 1);
    EXPECT_EQ(rig.dma.bytes, rampBytes(0, kBytes));

    // The period is kept to the nanosecond, so a block may be off by at most half a nanosecond
    // per byte.
    const double expected = kBytes * realPeriod(c);
    EXPECT_NEAR(static_cast<double>(rig.clock.now() - start), expected, kBytes * 0.5);

    EXPECT_EQ(rig.card.nominalRate(), c.nominalRate);
    const double realRate = 1e9 / realPeriod(c);
    EXPECT_NEAR(rig.card.sampleRate(), realRate, 1.0);
    EXPECT_EQ(source.lastRate, rig.card.sampleRate()) << "the source is asked for the real rate";
}

TEST_P(SoundCardClock, ByteKArrivesKRealPeriodsAfterTheStart) {
    const ClockCase& c = GetParam();
    CardRig rig(withScale(c.scale));
    ListSource source(rampSamples(64));
    rig.card.setSource(&source);
    rig.setTimeConstant(c.timeConstant);
    const Nanos start = rig.startInput(64);
    for (std::size_t k : {1u, 10u, 63u}) {
        const double due = static_cast<double>(k) * realPeriod(c);
        // Just before its time (allowing the nanosecond rounding) byte k has not moved; at it, it has.
        rig.runUntil(start + static_cast<Nanos>(std::floor(due - 0.5 * static_cast<double>(k))) - 1);
        EXPECT_EQ(rig.dma.bytes.size(), k) << k;
        rig.runUntil(start + static_cast<Nanos>(std::ceil(due + 0.5 * static_cast<double>(k))));
        EXPECT_EQ(rig.dma.bytes.size(), k + 1) << k;
    }
}

INSTANTIATE_TEST_SUITE_P(Crystals, SoundCardClock,
                         ::testing::Values(ClockCase{1.0, 156, 10000}, ClockCase{1.25, 156, 10000},
                                           ClockCase{0.75, 156, 10000}, ClockCase{1.1, 158, 10204},
                                           ClockCase{0.965, 211, 22222}, ClockCase{1.19, 211, 22222},
                                           ClockCase{0.5, 0, 3906}, ClockCase{2.0, 255, 1000000}));

TEST(SoundCardClock, AnExactCrystalKeepsTheWholeMicrosecondPeriod) {
    CardRig rig;
    rig.setTimeConstant(211);  // 45 us
    EXPECT_EQ(rig.card.sampleRate(), 22222u);
    EXPECT_EQ(rig.card.nominalRate(), 22222u);
    const Nanos start = rig.startInput(100);
    rig.runToEnd();
    EXPECT_EQ(rig.clock.now(), start + 100 * 45 * kMicrosecond);
}

TEST(SoundCardClock, AScaleThatIsNotAPositiveNumberIsRefused) {
    for (const double scale :
         {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_THROW(CardRig{withScale(scale)}, std::invalid_argument) << scale;
    }
}

}  // namespace
}  // namespace machine::soundcard_test
