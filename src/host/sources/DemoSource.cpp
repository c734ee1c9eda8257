#include "host/sources/DemoSource.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace host {
namespace {

constexpr std::uint32_t kNoiseSeed = 0x4B4F5241;  // "KORA"

// A4 in tune, then notes up to a dozen cents sharp or flat, each a little under a second.
constexpr std::array<DemoNote, 8> kPhrase{{
    {"A4", 69, 0.0, 0.0, 0.9},
    {"E4", 64, -7.0, 1.0, 0.9},
    {"G3", 55, 12.0, 2.0, 0.9},
    {"C5", 72, -3.0, 3.0, 0.9},
    {"D4", 62, 5.0, 4.0, 0.9},
    {"B3", 59, -10.0, 5.0, 0.9},
    {"E5", 76, 8.0, 6.0, 0.9},
    {"A3", 57, 0.0, 7.0, 0.9},
}};

// Relative strength of harmonics 1..6 at the attack; the fundamental dominates so the pitch is
// unambiguous, the upper ones colour the sound.
constexpr std::array<double, 6> kHarmonicLevels{1.0, 0.45, 0.25, 0.15, 0.08, 0.05};
constexpr double kHarmonicSum = 1.98;
constexpr double kPeak = 0.6;
constexpr double kAttackSeconds = 0.004;
constexpr double kReleaseSeconds = 0.03;
constexpr double kDecaySeconds = 0.7;  // of the fundamental; harmonic k decays k/2+1/2 times faster
constexpr double kPluckNoiseSeconds = 0.012;
constexpr double kPluckNoiseLevel = 0.08;

double noteSample(const DemoNote& note, double t, double noise) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    const double attack = std::min(1.0, t / kAttackSeconds);
    const double release = std::clamp((note.length - t) / kReleaseSeconds, 0.0, 1.0);
    const double f = note.frequency();
    double sum = 0.0;
    for (std::size_t i = 0; i < kHarmonicLevels.size(); ++i) {
        const double k = static_cast<double>(i + 1);
        const double decay = kDecaySeconds / (0.5 * k + 0.5);
        const double cycles = k * f * t;
        sum += kHarmonicLevels[i] * std::exp(-t / decay) * std::sin(kTwoPi * (cycles - std::floor(cycles)));
    }
    const double pluck = kPluckNoiseLevel * std::exp(-t / kPluckNoiseSeconds) * noise;
    return attack * release * (kPeak * sum / kHarmonicSum + pluck);
}

}  // namespace

double DemoNote::nominalFrequency() const { return 440.0 * std::pow(2.0, (midiNote - 69) / 12.0); }

double DemoNote::frequency() const { return nominalFrequency() * std::pow(2.0, cents / 1200.0); }

DemoSource::DemoSource() : noise_(kNoiseSeed) {}

std::span<const DemoNote> DemoSource::phrase() { return kPhrase; }

double DemoSource::position() const {
    if (rate_ == 0) return segmentStart_;
    return segmentStart_ + static_cast<double>(samplesInSegment_) / rate_;
}

double DemoSource::sampleAt(double seconds) {
    double value = 0.0;
    for (const DemoNote& note : kPhrase) {
        const double t = seconds - note.start;
        if (t < 0.0 || t >= note.length) continue;
        // Draw noise only during the attack, so the rest of the phrase costs no generator steps.
        const double noise = t < 8.0 * kPluckNoiseSeconds ? noise_.next() : 0.0;
        value += noteSample(note, t, noise);
    }
    return std::clamp(value, -1.0, 1.0);
}

std::size_t DemoSource::read(float* out, std::size_t n, unsigned rate) {
    if (ended_ || rate == 0) return 0;
    if (rate != rate_) {
        segmentStart_ = position();
        samplesInSegment_ = 0;
        rate_ = rate;
    }
    std::size_t written = 0;
    while (written < n) {
        const double now = position();
        if (now >= kTotalSeconds) {
            ended_ = true;
            break;
        }
        out[written++] = static_cast<float>(sampleAt(now));
        ++samplesInSegment_;
    }
    if (position() >= kTotalSeconds) ended_ = true;
    return written;
}

}  // namespace host
