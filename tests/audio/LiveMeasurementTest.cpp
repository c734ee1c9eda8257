// The measurement on the wall clock: the card and the interval timer both follow real time, so
// this shows what the calibration gives when the poll points really wait. It takes about a
// second.
#include <gtest/gtest.h>

#include <cmath>
#include <iostream>

#include "AudioTestRig.h"

namespace audio {
namespace {

TEST(LiveMeasurement, ToneOnTheLiveClockMeasuresWithinOnePercent) {
    test::Surroundings around;
    around.clock = machine::ClockKind::Live;
    test::AudioRig rig({}, around);
    test::ToneSource tone(440.0);
    rig.card().setSource(&tone);
    double measured = 0;
    ASSERT_EQ(rig.run([&] {
        rig.timer.TimerInit();
        rig.sb.SbOpen();
        measured = rig.calibration.SbMeasureRate(10240);
    }),
              0);
    const double actual = rig.sb.ActualRate();
    const double deviation = (measured - actual) / actual;
    std::cout << "live clock: EffectiveRate " << measured << " for ActualRate " << actual << " ("
              << deviation * 100 << " %, " << rig.calibration.MeasureTicks() << " ticks)\n";
    RecordProperty("EffectiveRate", std::to_string(measured));
    RecordProperty("ActualRate", std::to_string(actual));
    EXPECT_LT(std::abs(deviation), 0.01);
}

}  // namespace
}  // namespace audio
