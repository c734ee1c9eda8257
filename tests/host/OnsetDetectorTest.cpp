// Attacks are found in the samples wherever they fall in a block, and held or fading sound is
// no attack.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "host/outputs/OnsetDetector.h"

namespace host {
namespace {

constexpr double kRate = 10240.0;
constexpr std::size_t kBlock = 1024;

std::vector<SoundEvent> eventsOf(const std::vector<std::int16_t>& samples, double startTime = 0.0) {
    OnsetDetector detector;
    std::vector<SoundEvent> events;
    for (std::size_t start = 0; start + kBlock <= samples.size(); start += kBlock) {
        detector.add(std::span<const std::int16_t>(samples.data() + start, kBlock),
                     startTime + static_cast<double>(start) / kRate, kRate);
        for (const SoundEvent& e : detector.take()) events.push_back(e);
    }
    detector.finish();
    for (const SoundEvent& e : detector.take()) events.push_back(e);
    return events;
}

std::vector<double> attacks(const std::vector<SoundEvent>& events) {
    std::vector<double> times;
    for (const SoundEvent& e : events)
        if (e.kind == SoundEvent::Kind::attack) times.push_back(e.time);
    return times;
}

// A 196 Hz tone with two harmonics from `onset` for `length` seconds, 8-bit as the card gives it.
std::vector<std::int16_t> tone(double onset, double length, double seconds, double amplitude = 60.0) {
    std::vector<std::int16_t> samples(static_cast<std::size_t>(seconds * kRate));
    for (std::size_t i = 0; i < samples.size(); ++i) {
        const double age = static_cast<double>(i) / kRate - onset;
        if (age < 0.0 || age > length) continue;
        const double level = std::min(1.0, age / 0.003) * std::min(1.0, (length - age) / 0.01);
        double value = 0.0;
        for (int k = 1; k <= 3; ++k) value += std::sin(2.0 * std::numbers::pi * 196.0 * k * age) / k;
        samples[i] = static_cast<std::int16_t>(std::lround(amplitude * level * value));
    }
    return samples;
}

TEST(OnsetDetector, AnAttackIsDatedWhereverItFallsInABlock) {
    for (const double onset : {0.3, 0.35, kBlock * 3 / kRate, kBlock * 3 / kRate - 0.002, 0.38}) {
        SCOPED_TRACE(onset);
        const std::vector<SoundEvent> events = eventsOf(tone(onset, 1.0, 2.0));
        const std::vector<double> found = attacks(events);
        ASSERT_EQ(found.size(), 1u);
        EXPECT_NEAR(found[0], onset, 0.004);
        // The sound falls away where it ends, once.
        ASSERT_EQ(events.back().kind, SoundEvent::Kind::fade);
        EXPECT_NEAR(events.back().time, onset + 1.0, 0.02);
    }
}

// As in a run: a block of silence heard during start-up, then the input from its first sample
// with a note sounding at once, which is an attack at the input's start.
TEST(OnsetDetector, TimesAreInputTimesAndAGapStartsAfresh) {
    OnsetDetector detector;
    const std::vector<std::int16_t> silence(kBlock, 0);
    detector.add(silence, -0.795, kRate);
    const std::vector<std::int16_t> note = tone(0.0, 0.5, 1.0);
    for (std::size_t start = 0; start + kBlock <= note.size(); start += kBlock)
        detector.add(std::span<const std::int16_t>(note.data() + start, kBlock), static_cast<double>(start) / kRate,
                     kRate);
    detector.finish();
    const std::vector<double> found = attacks(detector.take());
    ASSERT_EQ(found.size(), 1u);
    EXPECT_NEAR(found[0], 0.0, 0.004);
}

TEST(OnsetDetector, AQuietToneIsFoundAndSilenceIsNot) {
    EXPECT_EQ(attacks(eventsOf(tone(0.4, 0.6, 1.5, 6.0))).size(), 1u);
    EXPECT_TRUE(eventsOf(std::vector<std::int16_t>(20 * kBlock, 0)).empty());
}

}  // namespace
}  // namespace host
