// A legato note's start, from where its own partials rose under the note before it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <string>
#include <vector>

#include "host/outputs/PartialRise.h"

namespace host {
namespace {

constexpr double kRate = 10240.0;

struct Case {
    std::string name;
    double before;     // Hz, the note sounding first, until `start`
    double frequency;  // Hz, the note from `start`, its level growing over `attack` seconds
    double attack;
    double gap;       // seconds of silence between the two
    double dated;     // where the attack was found, late
    double expected;  // the answer, within 15 ms (a third of the late attack)
};

std::vector<std::int16_t> render(const Case& c, double start) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(0.5 * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        double value = 0.0;
        const bool old = t < start - c.gap;
        const double level = old ? 1.0 : std::min(1.0, std::max(0.0, t - start) / c.attack);
        const double f = old ? c.before : c.frequency;
        for (int k = 1; k <= 4; ++k) value += level / k * std::sin(2.0 * std::numbers::pi * f * k * t);
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(value * 60.0, -128.0, 127.0)));
    }
    return samples;
}

TEST(PartialRise, ALegatoNoteBeginsWhereItsPartialsRise) {
    const double start = 0.25;
    const std::vector<Case> cases = {
        {"a slow attack a fifth up", 220.0, 330.0, 0.06, 0.0, 0.30, start},
        {"a slow attack a tone down", 440.0, 392.0, 0.05, 0.0, 0.29, start},
        {"the same note again after a short gap", 330.0, 330.0, 0.03, 0.02, 0.29, start},
        {"a note held on, neither dipping nor rising: the attack's own time", 330.0, 330.0, 1e-6, 0.0, 0.29, 0.29},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<std::int16_t> samples = render(c, start);
        LegatoStart legato{samples, 0.0, kRate, c.frequency, c.before, c.dated - 0.12, c.dated};
        EXPECT_NEAR(partialsRise(legato), c.expected, 0.015);
    }
}

}  // namespace
}  // namespace host
