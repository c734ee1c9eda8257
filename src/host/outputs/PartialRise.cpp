#include "host/outputs/PartialRise.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "host/outputs/AlsoAvx2.h"

namespace host {

namespace {

// Where the new note's partials rose, and how far they must have risen or dipped.
struct PartialRiseThresholds {
    double windowSeconds;  // long enough to part partials some 35 Hz apart
    double stepSeconds;
    double afterSeconds;  // the partials' highest is looked for this far after
    double highestHz;
    int harmonics;
    int partialsUsed;
    double leastRise;   // in log power (9 dB), for the partials to have risen
    double beginShare;  // of their rise, where they began
    double leastDip;    // in log power (3 dB), for the partials to have dipped
    double sameNote;    // in log frequency, half a semitone
    double floorPower;  // below the card's quantisation noise in one partial
};

constexpr PartialRiseThresholds kRise{
    .windowSeconds = 0.03,
    .stepSeconds = 0.002,
    .afterSeconds = 0.06,
    .highestHz = 5000.0,
    .harmonics = 12,
    .partialsUsed = 4,
    .leastRise = 2.0,
    .beginShare = 0.25,
    .leastDip = 0.7,
    .sameNote = 0.03,
    .floorPower = 0.05,
};

// The partials of the new note the rise is measured on: its first ones when it is the same note
// played again, else those no harmonic of the old one lies within a bin of the window's transform.
std::vector<double> partialsOf(const LegatoStart& legato, bool again) {
    const double rate = legato.rate;
    const double clear = 1.0 / kRise.windowSeconds;
    std::vector<double> partials;
    for (int h = 1; again && h <= kRise.partialsUsed && h * legato.frequency < std::min(kRise.highestHz, 0.45 * rate);
         ++h)
        partials.push_back(h * legato.frequency);
    for (int h = 1; !again && h <= kRise.harmonics && static_cast<int>(partials.size()) < kRise.partialsUsed; ++h) {
        const double f = h * legato.frequency;
        if (f > kRise.highestHz || f > 0.45 * rate) break;
        const double k = std::max(1.0, std::round(f / legato.before));
        if (std::abs(f - k * legato.before) > clear) partials.push_back(f);
    }
    return partials;
}

std::vector<float> hannWindow(std::size_t length, float& windowSum) {
    std::vector<float> window(length);
    windowSum = 0.0f;
    for (std::size_t i = 0; i < length; ++i) {
        window[i] = static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) /
                                                            static_cast<double>(length)));
        windowSum += window[i];
    }
    return window;
}

// The summed level of the partials, window by window, with each window's middle.
struct Levels {
    std::vector<double> times, levels;
};

constexpr std::size_t kLanes = 4;
using Lanes = double __attribute__((vector_size(kLanes * sizeof(double))));
static_assert(kRise.partialsUsed <= static_cast<int>(kLanes));
constexpr std::ptrdiff_t kWindowsTogether = 4;

// Built for AVX2 too, where there is one: a lane's operations are the same.
KORAVEL_ALSO_AVX2 Levels levelsOf(const LegatoStart& legato, const std::vector<double>& partials,
                                  const std::vector<float>& window, float windowSum, std::size_t step,
                                  std::ptrdiff_t from, std::ptrdiff_t to) {
    const double rate = legato.rate;
    const std::size_t length = window.size();
    const double half = static_cast<double>(length) / 2.0 / rate;
    Levels out;
    // The cos and sin of each partial's step, a lane each.
    double cos[kLanes] = {}, sin[kLanes] = {};
    Lanes coefficient = {};
    for (std::size_t j = 0; j < partials.size(); ++j) {
        const double w = 2.0 * std::numbers::pi * partials[j] / rate;
        cos[j] = std::cos(w);
        sin[j] = std::sin(w);
        coefficient[j] = 2.0 * cos[j];
    }
    const auto stride = static_cast<std::ptrdiff_t>(step);
    for (std::ptrdiff_t first = from; first <= to; first += kWindowsTogether * stride) {
        // A Goertzel filter over the windowed samples for each partial, side by side, and a few
        // windows at once, each its own filters: they do not wait on each other.
        const std::ptrdiff_t windows = std::min<std::ptrdiff_t>(kWindowsTogether, (to - first) / stride + 1);
        Lanes s1[kWindowsTogether] = {}, s2[kWindowsTogether] = {};
        const std::int16_t* samples = legato.samples.data() + first;
        if (windows == kWindowsTogether) {
            for (std::size_t i = 0; i < length; ++i)
                for (std::ptrdiff_t w = 0; w < kWindowsTogether; ++w) {
                    const Lanes s0 =
                        window[i] * samples[w * stride + static_cast<std::ptrdiff_t>(i)] + coefficient * s1[w] - s2[w];
                    s2[w] = s1[w];
                    s1[w] = s0;
                }
        } else {
            for (std::ptrdiff_t w = 0; w < windows; ++w)
                for (std::size_t i = 0; i < length; ++i) {
                    const Lanes s0 =
                        window[i] * samples[w * stride + static_cast<std::ptrdiff_t>(i)] + coefficient * s1[w] - s2[w];
                    s2[w] = s1[w];
                    s1[w] = s0;
                }
        }
        for (std::ptrdiff_t w = 0; w < windows; ++w) {
            double power = 0.0;
            for (std::size_t j = 0; j < partials.size(); ++j) {
                const double c = cos[j], s = sin[j];
                const double re = s1[w][j] - c * s2[w][j], im = s * s2[w][j];
                power += (re * re + im * im) / (windowSum * windowSum);
            }
            out.times.push_back(legato.start + (static_cast<double>(first + w * stride) / rate) + half);
            out.levels.push_back(std::log(power + kRise.floorPower));
        }
    }
    return out;
}

// From the partials' lowest before the attack to where they rose a share of the way to
// their highest after it, if they dipped from the sound before and grew again.
double againOnset(const LegatoStart& legato, const std::vector<double>& times, const std::vector<double>& levels) {
    std::size_t low = 0;
    for (std::size_t i = 0; i < levels.size() && times[i] <= legato.onset; ++i)
        if (levels[i] < levels[low]) low = i;
    const double before = *std::max_element(levels.begin(), levels.begin() + static_cast<std::ptrdiff_t>(low) + 1);
    const double after = *std::max_element(levels.begin() + static_cast<std::ptrdiff_t>(low), levels.end());
    if (before - levels[low] < kRise.leastDip || after - levels[low] < kRise.leastDip) return legato.onset;
    std::size_t i = low;
    while (i + 1 < levels.size() && levels[i] < levels[low] + kRise.beginShare * (after - levels[low])) ++i;
    return std::clamp(times[i], legato.earliest, legato.onset);
}

// Back from the partials' highest after the attack to where they began their rise from their
// lowest before it, if they rose far enough.
double riseOnset(const LegatoStart& legato, const std::vector<double>& times, const std::vector<double>& levels) {
    std::size_t top = levels.size() - 1;
    for (std::size_t i = levels.size(); i-- > 0 && times[i] >= legato.onset;)
        if (levels[i] > levels[top]) top = i;
    if (times[top] < legato.onset) return legato.onset;
    double lowest = levels[top];
    for (std::size_t i = 0; i < top; ++i) lowest = std::min(lowest, levels[i]);
    if (levels[top] - lowest < kRise.leastRise) return legato.onset;
    const double threshold = lowest + kRise.beginShare * (levels[top] - lowest);
    std::size_t i = top;
    while (i > 0 && levels[i - 1] >= threshold) --i;
    return std::clamp(times[i], legato.earliest, legato.onset);
}

}  // namespace

double partialsRise(const LegatoStart& legato) {
    const double rate = legato.rate;
    if (!(rate > 0.0) || !(legato.frequency > 0.0) || !(legato.before > 0.0)) return legato.onset;
    const auto length = static_cast<std::size_t>(std::lround(kRise.windowSeconds * rate));
    // The same note played again: its own partials dip between the two and grow again.
    const bool again = std::abs(std::log(legato.frequency / legato.before)) < kRise.sameNote;
    const std::vector<double> partials = partialsOf(legato, again);
    if (partials.empty() || legato.samples.size() < length) return legato.onset;

    float windowSum = 0.0f;
    const std::vector<float> window = hannWindow(length, windowSum);
    const auto step = std::max<std::size_t>(1, static_cast<std::size_t>(std::lround(kRise.stepSeconds * rate)));
    const double half = static_cast<double>(length) / 2.0 / rate;
    const auto firstAt = [&](double center) {
        return static_cast<std::ptrdiff_t>(std::floor((center - half - legato.start) * rate));
    };
    const std::ptrdiff_t from = std::max<std::ptrdiff_t>(0, firstAt(legato.earliest));
    const std::ptrdiff_t to = std::min<std::ptrdiff_t>(static_cast<std::ptrdiff_t>(legato.samples.size() - length),
                                                       firstAt(legato.onset + kRise.afterSeconds));
    if (to <= from) return legato.onset;

    const Levels l = levelsOf(legato, partials, window, windowSum, step, from, to);
    return again ? againOnset(legato, l.times, l.levels) : riseOnset(legato, l.times, l.levels);
}

}  // namespace host
