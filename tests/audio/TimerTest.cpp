#include <gtest/gtest.h>

#include "AudioTestRig.h"

namespace audio {
namespace {

using test::AudioRig;

constexpr machine::Nanos kTickPeriod = 65536LL * machine::kSecond / 1193180;

TEST(Timer, RunsChannel0AsARateGeneratorUntilTheExitChainPutsItBack) {
    AudioRig rig;
    ASSERT_EQ(rig.run([&] {
        rig.timer.TimerInit();
        EXPECT_EQ(rig.m.pit().mode(), 2);
        EXPECT_EQ(rig.m.pit().count(), 65536u);
        EXPECT_TRUE(rig.m.pit().running());
        EXPECT_EQ(rig.m.dos().exitChain().size(), 1u);
    }),
              0);
    EXPECT_EQ(rig.m.pit().mode(), 3);
    EXPECT_EQ(rig.m.pit().count(), 65536u);
    EXPECT_TRUE(rig.m.pit().running());
}

TEST(Timer, TheTickStaysAt18Point2PerSecond) {
    AudioRig rig;
    rig.timer.TimerInit();
    const std::uint32_t start = rig.timer.ticks();
    const machine::Nanos until = rig.now() + 10 * machine::kSecond;
    while (rig.now() < until) rig.m.poll();
    EXPECT_EQ(rig.timer.ticks() - start, 182u);
}

TEST(WaitTicks, EndsJustAfterTheNthTickBoundary) {
    AudioRig rig;
    rig.timer.TimerInit();
    // Somewhere inside a tick period.
    const machine::Nanos until = rig.now() + kTickPeriod / 3;
    while (rig.now() < until) rig.m.poll();
    for (const std::uint16_t n : {std::uint16_t{1}, std::uint16_t{2}, std::uint16_t{5}}) {
        const std::uint32_t before = rig.timer.ticks();
        const machine::Nanos start = rig.now();
        rig.timer.WaitTicks(n);
        const machine::Nanos spent = rig.now() - start;
        EXPECT_EQ(rig.timer.ticks() - before, n);
        EXPECT_LE(spent, n * kTickPeriod + 10 * machine::kMicrosecond) << n;
        EXPECT_GT(spent, (n - 1) * kTickPeriod - 10 * machine::kMicrosecond) << n;
    }
}

TEST(WaitTicks, TwoAlwaysLastAtLeastOneWholePeriod) {
    AudioRig rig;
    rig.timer.TimerInit();
    rig.timer.WaitTicks(1);  // now just after a boundary, the worst case for a short wait
    const machine::Nanos start = rig.now();
    rig.timer.WaitTicks(2);
    EXPECT_GE(rig.now() - start, kTickPeriod);
}

TEST(WaitTicks, AStoppedTimerDoesNotHangTheWait) {
    AudioRig rig;
    rig.m.outb(0x43, 0x34);  // a control word with no count stops channel 0
    const machine::Nanos start = rig.now();
    rig.timer.WaitTicks(3);
    EXPECT_LT(rig.now() - start, 4 * machine::kSecond);
}

struct TickTimeCase {
    std::uint32_t ticks;
    ClockTime time;
};

class TickTime : public ::testing::TestWithParam<TickTimeCase> {};

TEST_P(TickTime, GivesTheTimeOfDay) {
    EXPECT_EQ(SystemTimer::tickTimeAt(GetParam().ticks), GetParam().time);
    machine::MachineConfig config;
    config.soundCard.present = false;
    config.initialTicks = GetParam().ticks;
    machine::Machine m(config);
    EXPECT_EQ(SystemTimer(m).TickTime(), GetParam().time);
}

INSTANTIATE_TEST_SUITE_P(Examples, TickTime,
                         ::testing::Values(TickTimeCase{1573039, {23, 59, 59, 94}}, TickTimeCase{18, {0, 0, 0, 98}},
                                           TickTimeCase{0, {0, 0, 0, 0}}, TickTimeCase{19, {0, 0, 1, 4}},
                                           TickTimeCase{65544, {1, 0, 0, 3}}));

}  // namespace
}  // namespace audio
