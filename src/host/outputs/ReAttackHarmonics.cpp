/*
 * Measures how far a note's lowest harmonics fall and recover around a probe's peak. harmonicsCue
 * works out one window and one set of filter coefficients for the probe, then slides the window
 * over the samples and gets from harmonicsPower the power at each position, kept as a level in dB.
 * The lowest level near the peak, set against the highest on either side of it, becomes cue.dipDb.
 * The filters start from zero in each window, so no window depends on the one before.
 */
#include "host/outputs/ReAttackHarmonics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "host/outputs/AlsoAvx2.h"
#include "host/outputs/ReAttackThresholds.h"

namespace host::reattack {

namespace {

// The Goertzel filters of the first harmonics, each at the partial and a vibrato's reach either
// side of it, in lanes: (h - 1) * 3 + the shift's index.
constexpr std::size_t kShifts = 3;
constexpr std::size_t kFilterLanes = 4;
// Rounded up to whole vectors: 4 partials of 3 shifts are 12 lanes, so 3 vectors of 4.
constexpr std::size_t kFilterVectors = (kReAttack.partialsUsed * kShifts + kFilterLanes - 1) / kFilterLanes;
using FilterLanes = double __attribute__((vector_size(kFilterLanes * sizeof(double))));

// Lanes from harmonics * kShifts on keep zero coefficients: they run with the rest, but their
// result is not summed.
struct HarmonicFilters {
    int harmonics = 0;
    double cos[kFilterVectors * kFilterLanes] = {};
    double sin[kFilterVectors * kFilterLanes] = {};
};

HarmonicFilters harmonicFilters(const ReAttackProbe& p) {
    const double rate = p.rate;
    HarmonicFilters f;
    // Stops at the first harmonic at or over the limit, so those kept run from 1 without a gap. A
    // 1500 Hz note at a rate of 44100 keeps three, as 6000 is over 5000; at a rate of 8000 the
    // limit is 3600 and two are left.
    for (int h = 1; h <= kReAttack.partialsUsed && h * p.frequency < std::min(kReAttack.highestHz, 0.45 * rate); ++h) {
        std::size_t lane = static_cast<std::size_t>(h - 1) * kShifts;
        for (const double shift : {1.0 - kReAttack.vibratoShare, 1.0, 1.0 + kReAttack.vibratoShare}) {
            const double w = 2.0 * std::numbers::pi * h * p.frequency * shift / rate;
            f.cos[lane] = std::cos(w);
            f.sin[lane] = std::sin(w);
            ++lane;
        }
        f.harmonics = h;
    }
    return f;
}

// The first harmonics' power in the window from `first`. The filters run side by side, each
// with its own operations in its own order.
[[gnu::always_inline]] inline double harmonicsPower(const double* x, const HarmonicFilters& f,
                                                    const std::vector<float>& window, double windowSum,
                                                    std::ptrdiff_t first) {
    const auto length = static_cast<std::ptrdiff_t>(window.size());
    FilterLanes coefficient[kFilterVectors], s1[kFilterVectors] = {}, s2[kFilterVectors] = {};
    for (std::size_t v = 0; v < kFilterVectors; ++v)
        for (std::size_t l = 0; l < kFilterLanes; ++l) coefficient[v][l] = 2.0 * f.cos[v * kFilterLanes + l];
    // x[first + i] is not checked here: the caller's loop keeps first at 0 or more and first +
    // length within the probe's samples.
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        const double windowed = window[static_cast<std::size_t>(i)] * x[first + i];
        for (std::size_t v = 0; v < kFilterVectors; ++v) {
            const FilterLanes s0 = windowed + coefficient[v] * s1[v] - s2[v];
            s2[v] = s1[v];
            s1[v] = s0;
        }
    }
    double power = 0.0;
    for (std::size_t h = 0; h < static_cast<std::size_t>(f.harmonics); ++h) {
        // A vibrato moves a partial out of one transform's bin: its level is the largest of a
        // few bins about it.
        double strongest = 0.0;
        for (std::size_t lane = h * kShifts; lane < (h + 1) * kShifts; ++lane) {
            const double c = f.cos[lane], s = f.sin[lane];
            const double last = s1[lane / kFilterLanes][lane % kFilterLanes];
            const double before = s2[lane / kFilterLanes][lane % kFilterLanes];
            // The last two states give the transform's value at the filter's frequency, up to its
            // phase. Divided by the window's sum squared, a steady sine of amplitude A at that
            // frequency gives about A * A / 4, whatever the window's length.
            const double re = last - c * before, im = s * before;
            strongest = std::max(strongest, (re * re + im * im) / (windowSum * windowSum));
        }
        power += strongest;
    }
    return power;
}

}  // namespace

// Built for AVX2 too, where there is one: a lane's operations are the same.
KORAVEL_ALSO_AVX2 void harmonicsCue(const ReAttackProbe& p, const std::vector<double>& x, ReAttackCue& cue) {
    const double rate = p.rate;
    const auto n = static_cast<std::ptrdiff_t>(p.samples.size());
    const auto length = static_cast<std::ptrdiff_t>(std::lround(kReAttack.windowSeconds * rate));
    std::vector<float> window(static_cast<std::size_t>(length));
    double windowSum = 0.0;
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        window[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) /
                                                    static_cast<double>(length)));
        windowSum += window[static_cast<std::size_t>(i)];
    }
    const HarmonicFilters filters = harmonicFilters(p);
    std::vector<double> times, levels;
    // At least one sample, or the loop below would not advance at a very low rate.
    const auto step = std::max<std::ptrdiff_t>(1, std::lround(kReAttack.stepSeconds * rate));
    const double half = static_cast<double>(length) / 2.0 / rate;
    // The bounds are meant for window centres, so half a window is taken off each. Where the
    // samples do not reach back far enough the first window starts at sample 0, and its centre
    // comes later.
    for (std::ptrdiff_t first =
             std::max<std::ptrdiff_t>(0, indexAt(p, std::max(p.time - kReAttack.backSeconds, p.notBefore) - half));
         first + length <= n && first <= indexAt(p, p.time + kReAttack.aheadSeconds - half); first += step) {
        const double power = harmonicsPower(x.data(), filters, window, windowSum, first);
        times.push_back(p.start + static_cast<double>(first) / rate + half);
        // The floor keeps the logarithm finite: silence gives 10 * log10(0.05), about -13 dB.
        levels.push_back(10.0 * std::log10(power + kReAttack.floorPower));
    }
    // levels.size() stands for no window found, and then cue.dipDb is left as it was. Of equal
    // levels the earliest is taken.
    std::size_t low = levels.size();
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (times[i] >= p.time + kReAttack.dipFrom && times[i] <= p.time + kReAttack.dipTo &&
            (low == levels.size() || levels[i] < levels[low]))
            low = i;
    if (low < levels.size()) {
        // Both sides start from the low itself, so the dip is never negative, and a level that
        // only falls or only rises gives 0. With 20 dB before, 12 at the low and 17 after, the dip
        // is 5.
        double before = levels[low], after = levels[low];
        for (std::size_t i = 0; i < low; ++i) before = std::max(before, levels[i]);
        for (std::size_t i = low; i < levels.size(); ++i) after = std::max(after, levels[i]);
        cue.dipDb = std::min(before, after) - levels[low];
    }
}

}  // namespace host::reattack
