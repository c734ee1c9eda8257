// A held note played again without a gap, told from a steady, swelling or trembling one by its
// own harmonics' dip and the short burst a one-period comb leaves.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "host/outputs/ReAttack.h"

namespace host {
namespace {

constexpr double kRate = 10240.0;
constexpr double kFrequency = 220.0;
constexpr double kPeak = 0.5;  // seconds: where the flux peaked

struct Case {
    std::string name;
    bool again;           // a new note starts at the peak, the old one released over 20 ms
    double swellDb;       // the level grows by this over 60 ms from the peak
    double vibratoCents;  // at 6 Hz
    bool expected;
};

std::vector<std::int16_t> render(const Case& c) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(0.8 * kRate));
    std::uint32_t noise = 12345;
    double phase = 0.0;
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double f =
            kFrequency * std::pow(2.0, c.vibratoCents / 1200.0 * std::sin(2.0 * std::numbers::pi * 6.0 * t));
        phase += 2.0 * std::numbers::pi * f / kRate;
        const double swell = std::pow(10.0, c.swellDb / 20.0 * std::clamp((t - kPeak) / 0.06, 0.0, 1.0));
        double value = 0.0;
        const auto tone = [&](double age, double level) {
            for (int k = 1; k <= 4; ++k) value += level / k * std::sin(k * (phase + age));
        };
        if (!c.again) {
            tone(0.0, swell);
        } else {
            // The old note's release and the new one's start, at another phase, with the
            // bow's or breath's few milliseconds of noise.
            tone(0.0, std::clamp(1.0 - (t - kPeak) / 0.02, 0.0, 1.0));
            tone(std::numbers::pi, std::clamp((t - kPeak) / 0.02, 0.0, 1.0));
            if (t >= kPeak && t < kPeak + 0.004) {
                noise = noise * 1664525u + 1013904223u;
                value += 0.4 * (static_cast<double>(noise >> 8) / 16777216.0 - 0.5);
            }
        }
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value * 50.0, -128.0, 127.0)));
    }
    return samples;
}

TEST(ReAttack, AHeldNotePlayedAgainWithoutAGap) {
    const std::vector<Case> cases = {
        {"a steady note", false, 0.0, 0.0, false},
        {"a vibrato", false, 0.0, 40.0, false},
        {"a swell", false, 4.0, 0.0, false},
        {"played again", true, 0.0, 0.0, true},
        {"played again with a vibrato", true, 0.0, 40.0, true},
    };
    for (const Case& c : cases) {
        const std::vector<std::int16_t> samples = render(c);
        const ReAttackCue cue = reAttackCue({samples, 0.0, kRate, kFrequency, kPeak, 0.1});
        EXPECT_EQ(playedAgain(cue), c.expected)
            << c.name << ": dip " << cue.dipDb << " dB, rise " << cue.aperiodicRise << ", fall " << cue.aperiodicFall;
    }
}

TEST(ReAttack, TheShortDecisionIsTheCues) {
    // Every signal above, probed at the peak and off it, from the note's start and later.
    const std::vector<Case> cases = {
        {"steady", false, 0.0, 0.0, false},        {"vibrato", false, 0.0, 40.0, false},
        {"swell", false, 4.0, 0.0, false},         {"again", true, 0.0, 0.0, true},
        {"again, vibrato", true, 0.0, 40.0, true},
    };
    for (const Case& c : cases) {
        const std::vector<std::int16_t> samples = render(c);
        for (const double peak : {kPeak, kPeak - 0.02, kPeak + 0.01, kPeak - 0.2, 0.2})
            for (const double notBefore : {0.0, 0.1, 0.45}) {
                const ReAttackProbe probe{samples, 0.0, kRate, kFrequency, peak, notBefore};
                EXPECT_EQ(playedAgainAt(probe), playedAgain(reAttackCue(probe)))
                    << c.name << " at " << peak << " from " << notBefore;
            }
    }
}

}  // namespace
}  // namespace host
