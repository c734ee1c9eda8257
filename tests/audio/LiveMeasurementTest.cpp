// The measurement on the wall clock: the card and the interval timer both follow real time, so
// this shows what the calibration gives when the poll points really wait, also when the host
// holds the program's thread up where it hurts most. Each measurement takes about a second.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <iostream>
#include <thread>

#include "AudioTestRig.h"
#include "machine/TimedDevice.h"

namespace audio {
namespace {

using std::chrono::milliseconds;

// The rate the card's crystal gives for the default settings' time constant (q = 97 us).
constexpr double kCrystalRate = 1e6 / 97;

// Holds the program's thread up for `pause` at every `every`-th poll point, as a busy desktop
// does at moments the program does not choose.
class StallingPoll : public machine::TimedDevice {
public:
    StallingPoll(int every, milliseconds pause) : every_(every), pause_(pause) {}
    void advanceTo(machine::Nanos) override {
        if (every_ > 0 && ++polls_ % every_ == 0) std::this_thread::sleep_for(pause_);
    }
    machine::Nanos nextEventAt() const override { return machine::kNever; }

private:
    int every_;
    milliseconds pause_;
    long polls_ = 0;
};

struct Stalls {
    const char* where;
    int everyPoll;           // 0: none at poll points
    milliseconds afterTick;  // held up between the timer's interrupt and the next port access
};

double measureOnTheLiveClock(const Stalls& stalls) {
    test::Surroundings around;
    around.clock = machine::ClockKind::Live;
    test::AudioRig rig({}, around);
    test_support::SineSource tone(440.0, 0.5);
    rig.card().setSource(&tone);
    StallingPoll stall(stalls.everyPoll, milliseconds(7));
    rig.m.attach(stall);
    double measured = 0;
    EXPECT_EQ(rig.run([&] {
        rig.timer.TimerInit();
        rig.sb.SbOpen();
        if (stalls.afterTick.count() > 0) {
            const machine::InterruptHandler bios = rig.m.getVector(0x08);
            rig.m.setVector(0x08, machine::InterruptHandler([bios, &stalls] {
                                bios();
                                std::this_thread::sleep_for(stalls.afterTick);
                            }));
        }
        measured = rig.calibration.SbMeasureRate(10240);
    }),
              0);
    rig.m.detach(stall);
    std::cout << stalls.where << ": EffectiveRate " << measured << " (" << (measured / kCrystalRate - 1) * 100
              << " % off the crystal)\n";
    return measured;
}

class LiveMeasurement : public ::testing::TestWithParam<Stalls> {};

// However late the host runs the program's thread, the count and the tick are seen at the same
// machine time: the measurement is the crystal's rate to a sample in 6795.
TEST_P(LiveMeasurement, GivesTheCrystalsRateHoweverTheHostHoldsTheProgramUp) {
    const double measured = measureOnTheLiveClock(GetParam());
    EXPECT_LT(std::abs(measured / kCrystalRate - 1), 0.0001) << measured;
}

INSTANTIATE_TEST_SUITE_P(Stalls, LiveMeasurement,
                         ::testing::Values(Stalls{"no stalls", 0, milliseconds(0)},
                                           Stalls{"7 ms at every 50th poll point", 50, milliseconds(0)},
                                           Stalls{"30 ms after every tick", 0, milliseconds(30)},
                                           Stalls{"both", 50, milliseconds(12)}),
                         [](const ::testing::TestParamInfo<Stalls>& param) {
                             const Stalls& s = param.param;
                             return std::string(s.everyPoll ? "PollStalls" : "NoPollStalls") +
                                    (s.afterTick.count() ? "AndTickStalls" : "");
                         });

}  // namespace
}  // namespace audio
