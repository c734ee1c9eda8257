#include "host/outputs/ReAttack.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace host {

namespace {

// The note's first harmonics, in 30 ms Hann windows every 2 ms from 120 ms before the peak to
// 60 ms after it; the dip is their lowest from 40 ms before the peak to 10 ms after.
constexpr double kWindowSeconds = 0.03;
constexpr double kStepSeconds = 0.002;
constexpr double kBackSeconds = 0.12;
constexpr double kAheadSeconds = 0.06;
constexpr double kDipFrom = -0.04;
constexpr double kDipTo = 0.01;
constexpr int kPartialsUsed = 4;
constexpr double kHighestHz = 5000.0;
constexpr double kFloorPower = 0.05;  // below the card's quantisation noise in one partial
// The comb's residual power in 5 ms every 1 ms: its median before the peak (to 40 ms before
// it), its largest from 30 ms before to 15 ms after, its median 30 to 70 ms after.
constexpr double kCombSeconds = 0.005;
constexpr double kCombStep = 0.001;
constexpr double kBaseTo = -0.04;
constexpr double kBurstFrom = -0.03;
constexpr double kBurstTo = 0.015;
constexpr double kSettledFrom = 0.03;
constexpr double kSettledTo = 0.07;
constexpr double kVibratoShare = 0.03;  // a vibrato moves the pitch less than half a semitone
constexpr double kDelayStep = 0.5;      // samples
// Played again: the harmonics dipped 2 dB and grew again, and the comb's residual rose to three
// times its level before and fell to a third of its peak once the new note settled.
constexpr double kAgainDipDb = 2.0;
constexpr double kAgainAperiodic = 3.0;
constexpr double kAgainSettled = 3.0;

}  // namespace

ReAttackCue reAttackCue(const ReAttackProbe& p) {
    ReAttackCue cue;
    const double rate = p.rate;
    if (!(rate > 0.0) || !(p.frequency > 0.0) || p.samples.empty()) return cue;
    const auto n = static_cast<std::ptrdiff_t>(p.samples.size());
    const auto at = [&](double t) { return static_cast<std::ptrdiff_t>(std::floor((t - p.start) * rate)); };
    const auto x = [&](std::ptrdiff_t i) { return static_cast<double>(p.samples[static_cast<std::size_t>(i)]); };

    // A comb a period long cancels a steady periodic sound; what it leaves is its change.
    const double period = rate / p.frequency;
    const auto span = std::max<std::ptrdiff_t>(1, std::lround(kCombSeconds * rate));
    const auto combStep = std::max<std::ptrdiff_t>(1, std::lround(kCombStep * rate));
    const auto longest = static_cast<std::ptrdiff_t>(period * (1.0 + kVibratoShare)) + 2;
    std::vector<double> base, settled;
    double burst = 0.0;
    for (std::ptrdiff_t from = std::max(longest, at(std::max(p.time - kBackSeconds, p.notBefore)));
         from + span <= std::min(n, at(p.time + kSettledTo) + span); from += combStep) {
        // The period that cancels best near the note's, as a vibrato moves it.
        double r = 1e300;
        for (double delay = period * (1.0 - kVibratoShare); delay <= period * (1.0 + kVibratoShare);
             delay += kDelayStep) {
            const auto whole = static_cast<std::ptrdiff_t>(delay);
            const double frac = delay - static_cast<double>(whole);
            double residual = 0.0;
            for (std::ptrdiff_t i = from; i < from + span; ++i) {
                const double delayed = (1.0 - frac) * x(i - whole) + frac * x(i - whole - 1);
                residual += (x(i) - delayed) * (x(i) - delayed);
            }
            r = std::min(r, residual / static_cast<double>(span) + 1.0);
        }
        const double t = p.start + static_cast<double>(from + span / 2) / rate;
        if (t >= p.time + kSettledFrom) settled.push_back(r);
        if (t <= p.time + kBaseTo)
            base.push_back(r);
        else if (t >= p.time + kBurstFrom && t <= p.time + kBurstTo)
            burst = std::max(burst, r);
    }
    if (!base.empty()) {
        std::sort(base.begin(), base.end());
        cue.aperiodicRise = burst / std::max(1e-3, base[base.size() / 2]);
    }
    if (!settled.empty()) {
        std::sort(settled.begin(), settled.end());
        cue.aperiodicFall = burst / std::max(1e-3, settled[settled.size() / 2]);
    }

    // The harmonics, the dearer measure, only where the comb shows a burst.
    if (cue.aperiodicRise < kAgainAperiodic || cue.aperiodicFall < kAgainSettled) return cue;

    // The first harmonics' level, window by window.
    const auto length = static_cast<std::ptrdiff_t>(std::lround(kWindowSeconds * rate));
    std::vector<float> window(static_cast<std::size_t>(length));
    double windowSum = 0.0;
    for (std::ptrdiff_t i = 0; i < length; ++i) {
        window[static_cast<std::size_t>(i)] =
            static_cast<float>(0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * (static_cast<double>(i) + 0.5) /
                                                    static_cast<double>(length)));
        windowSum += window[static_cast<std::size_t>(i)];
    }
    std::vector<double> times, levels;
    const auto step = std::max<std::ptrdiff_t>(1, std::lround(kStepSeconds * rate));
    const double half = static_cast<double>(length) / 2.0 / rate;
    for (std::ptrdiff_t first = std::max<std::ptrdiff_t>(0, at(std::max(p.time - kBackSeconds, p.notBefore) - half));
         first + length <= n && first <= at(p.time + kAheadSeconds - half); first += step) {
        double power = 0.0;
        for (int h = 1; h <= kPartialsUsed && h * p.frequency < std::min(kHighestHz, 0.45 * rate); ++h) {
            // A vibrato moves a partial out of one transform's bin: its level is the largest of a
            // few bins about it.
            double strongest = 0.0;
            for (const double shift : {1.0 - kVibratoShare, 1.0, 1.0 + kVibratoShare}) {
                const double w = 2.0 * std::numbers::pi * h * p.frequency * shift / rate;
                const double c = std::cos(w), s = std::sin(w);
                double s1 = 0.0, s2 = 0.0;
                for (std::ptrdiff_t i = 0; i < length; ++i) {
                    const double s0 = window[static_cast<std::size_t>(i)] * x(first + i) + 2.0 * c * s1 - s2;
                    s2 = s1;
                    s1 = s0;
                }
                const double re = s1 - c * s2, im = s * s2;
                strongest = std::max(strongest, (re * re + im * im) / (windowSum * windowSum));
            }
            power += strongest;
        }
        times.push_back(p.start + static_cast<double>(first) / rate + half);
        levels.push_back(10.0 * std::log10(power + kFloorPower));
    }
    std::size_t low = levels.size();
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (times[i] >= p.time + kDipFrom && times[i] <= p.time + kDipTo &&
            (low == levels.size() || levels[i] < levels[low]))
            low = i;
    if (low < levels.size()) {
        double before = levels[low], after = levels[low];
        for (std::size_t i = 0; i < low; ++i) before = std::max(before, levels[i]);
        for (std::size_t i = low; i < levels.size(); ++i) after = std::max(after, levels[i]);
        cue.dipDb = std::min(before, after) - levels[low];
    }

    return cue;
}

bool playedAgain(const ReAttackCue& cue) {
    return cue.dipDb >= kAgainDipDb && cue.aperiodicRise >= kAgainAperiodic && cue.aperiodicFall >= kAgainSettled;
}

}  // namespace host
