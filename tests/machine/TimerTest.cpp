#include <gtest/gtest.h>

#include "MachineTestSupport.h"

namespace machine {
namespace {

using test::pollUntil;
using test::quietConfig;
using test::valueAt;

void programChannel0(Machine& m, std::uint8_t control, std::uint16_t count) {
    m.outb(0x43, control);
    m.outb(0x40, static_cast<std::uint8_t>(count));
    m.outb(0x40, static_cast<std::uint8_t>(count >> 8));
}

TEST(Timer, TickCounterReads18AfterOneSecond) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    programChannel0(m, 0x34, 0);  // mode 2, count 65536: the rate stays 18.2065 per second
    const Nanos start = m.clock().now();
    EXPECT_EQ(valueAt(m, start + kSecond, [&] { return m.peekd(0x40, 0x6C); }), 18u);
}

struct RateCase {
    std::uint8_t control;
    std::uint16_t count;
    std::uint32_t ticksInOneSecond;  // floor(1 193 180 / count)
};

class TimerRate : public ::testing::TestWithParam<RateCase> {};

TEST_P(TimerRate, RaisesIrq0AtInputClockOverCount) {
    const RateCase c = GetParam();
    std::ostringstream console;
    Machine m(quietConfig(console));
    programChannel0(m, c.control, c.count);
    EXPECT_EQ(valueAt(m, m.clock().now() + kSecond, [&] { return m.bios().ticks(); }), c.ticksInOneSecond);
}

INSTANTIATE_TEST_SUITE_P(Counts, TimerRate,
                         ::testing::Values(RateCase{0x34, 0, 18}, RateCase{0x36, 0, 18}, RateCase{0x34, 0x4000, 72},
                                           RateCase{0x36, 11932, 99}, RateCase{0x34, 1193, 1000}));

TEST(Timer, RunsFromPowerOnAtTheBiosRate) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    EXPECT_EQ(valueAt(m, 10 * kSecond, [&] { return m.bios().ticks(); }), 182u);  // 18.2065/s
}

TEST(Timer, CounterWrapsAtMidnightAndSetsTheFlag) {
    std::ostringstream console;
    MachineConfig config = quietConfig(console);
    config.initialTicks = 1573039;  // 23:59:59.94
    Machine m(config);
    EXPECT_EQ(m.peekd(0x40, 0x6C), 1573039u);
    EXPECT_EQ(m.peekb(0x40, 0x70), 0);
    ASSERT_TRUE(test::pollFor(m, kSecond, [&] { return m.peekd(0x40, 0x6C) != 1573039u; }));
    EXPECT_EQ(m.peekd(0x40, 0x6C), 0u);
    EXPECT_EQ(m.peekb(0x40, 0x70), 1);
}

TEST(Timer, EveryTickCallsTheUserHookThenEndsTheInterrupt) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    int hooked = 0;
    const InterruptHandler previous = m.getVector(0x1C);
    m.setVector(0x1C, InterruptHandler([&] {
                    ++hooked;
                    previous();
                }));
    EXPECT_EQ(valueAt(m, kSecond, [&] { return hooked; }), 18);
    EXPECT_EQ(m.masterPic().inService(), 0);
}

TEST(Timer, ControlWordStopsTheCountUntilItIsLoaded) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    m.outb(0x43, 0x34);
    pollUntil(m, kSecond);
    EXPECT_EQ(m.bios().ticks(), 0u);
    m.outb(0x40, 0);
    m.outb(0x40, 0);
    EXPECT_EQ(valueAt(m, m.clock().now() + kSecond, [&] { return m.bios().ticks(); }), 18u);
}

TEST(Timer, LatchedCountReadsLowThenHigh) {
    std::ostringstream console;
    Machine m(quietConfig(console));
    programChannel0(m, 0x34, 1000);
    m.clock().spend(100 * kMicrosecond);  // about 119 input clocks; the latch costs 1 us more
    m.outb(0x43, 0x00);
    const std::uint8_t low = m.inb(0x40);
    const std::uint8_t high = m.inb(0x40);
    const int count = low | high << 8;
    EXPECT_GE(count, 1000 - 122);
    EXPECT_LE(count, 1000 - 119);
}

}  // namespace
}  // namespace machine
