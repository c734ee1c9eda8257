#include "host/outputs/PartialRise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace host {

namespace {

constexpr double kWindowSeconds = 0.03;  // long enough to part partials some 35 Hz apart
constexpr double kStepSeconds = 0.002;
constexpr double kAfterSeconds = 0.06;  // the partials' highest is looked for this far after
constexpr double kHighestHz = 5000.0;
constexpr int kHarmonics = 12;
constexpr int kPartialsUsed = 4;
constexpr double kLeastRise = 2.0;    // in log power (9 dB), for the partials to have risen
constexpr double kBeginShare = 0.25;  // of their rise, where they began
constexpr double kLeastDip = 0.7;     // in log power (3 dB), for the partials to have dipped
constexpr double kSameNote = 0.03;    // in log frequency, half a semitone
constexpr double kFloorPower = 0.05;  // below the card's quantisation noise in one partial

}  // namespace

double partialsRise(const LegatoStart& legato) {
    const double rate = legato.rate;
    if (!(rate > 0.0) || !(legato.frequency > 0.0) || !(legato.before > 0.0)) return legato.onset;
    const auto length = static_cast<std::size_t>(std::lround(kWindowSeconds * rate));
    // A partial of the new note counts when no harmonic of the old one lies within a bin of
    // the window's transform.
    const double clear = 1.0 / kWindowSeconds;
    // The same note played again: its own partials dip between the two and grow again.
    const bool again = std::abs(std::log(legato.frequency / legato.before)) < kSameNote;
    std::vector<double> partials;
    for (int h = 1; again && h <= kPartialsUsed && h * legato.frequency < std::min(kHighestHz, 0.45 * rate); ++h)
        partials.push_back(h * legato.frequency);
    for (int h = 1; !again && h <= kHarmonics && static_cast<int>(partials.size()) < kPartialsUsed; ++h) {
        const double f = h * legato.frequency;
        if (f > kHighestHz || f > 0.45 * rate) break;
        const double k = std::max(1.0, std::round(f / legato.before));
        if (std::abs(f - k * legato.before) > clear) partials.push_back(f);
    }
    if (partials.empty() || legato.samples.size() < length) return legato.onset;

    std::vector<float> window(length);
    float windowSum = 0.0f;
    for (std::size_t i = 0; i < length; ++i) {
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) /
                                                            static_cast<double>(length)));
        windowSum += window[i];
    }
    const auto step = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kStepSeconds * rate)));
    const double half = static_cast<double>(length) / 2.0 / rate;
    const auto firstAt = [&](double center) {
        return static_cast<std::ptrdiff_t>(std::floor((center - half - legato.start) * rate));
    };
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, firstAt(legato.earliest));
    const std::ptrdiff_t to = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(legato.samples.size() - length),
                                                       firstAt(legato.onset + kAfterSeconds));
    if (to <= from) return legato.onset;

    // The summed level of the partials, window by window.
    std::vector<double> times, levels;
    std::vector<std::pair<double, double>> turns;  // cos and sin of each partial's step
    for (const double f : partials) {
        const double w = 2.0 * std::numbers::pi * f / rate;
        turns.emplace_back(std::cos(w), std::sin(w));
    }
    for (std::ptrdiff_t first = from; first <= to; first += static_cast<std::ptrdiff_t>(step)) {
        double power = 0.0;
        for (const auto& [c, s] : turns) {
            // A Goertzel filter over the windowed samples.
            double s1 = 0.0, s2 = 0.0;
            const double coefficient = 2.0 * c;
            for (std::size_t i = 0; i < length; ++i) {
                const double s0 =
                    window[i] * legato.samples[static_cast<std::size_t>(first) + i] + coefficient * s1 - s2;
                s2 = s1;
                s1 = s0;
            }
            const double re = s1 - c * s2, im = s * s2;
            power += (re * re + im * im) / (windowSum * windowSum);
        }
        times.push_back(legato.start + (static_cast<double>(first) / rate) + half);
        levels.push_back(std::log(power + kFloorPower));
    }
    if (again) {
        // From the partials' lowest before the attack to where they rose a share of the way to
        // their highest after it, if they dipped from the sound before and grew again.
        std::size_t low = 0;
        for (std::size_t i = 0; i < levels.size() && times[i] <= legato.onset; ++i)
            if (levels[i] < levels[low]) low = i;
        const double before = *std::max_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(low) + 1);
        const double after = *std::max_element(levels.begin() + static_cast<std::ptrdiff_t>(low), levels.end());
        if (before - levels[low] < kLeastDip || after - levels[low] < kLeastDip) return legato.onset;
        std::size_t i = low;
        while (i + 1 < levels.size() && levels[i] < levels[low] + kBeginShare * (after - levels[low])) ++i;
        return std::clamp(times[i], legato.earliest, legato.onset);
    }
    std::size_t top = levels.size() - 1;
    for (std::size_t i = levels.size(); i-- > 0 && times[i] >= legato.onset;)
        if (levels[i] > levels[top]) top = i;
    if (times[top] < legato.onset) return legato.onset;
    double lowest = levels[top];
    for (std::size_t i = 0; i < top; ++i) lowest = std::min(lowest, levels[i]);
    if (levels[top] - lowest < kLeastRise) return legato.onset;
    const double threshold = lowest + kBeginShare * (levels[top] - lowest);
    std::size_t i = top;
    while (i > 0 && levels[i - 1] >= threshold) --i;
    return std::clamp(times[i], legato.earliest, legato.onset);
}

}  // namespace host
