#include "host/outputs/ReAttack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "host/outputs/AlsoAvx2.h"

namespace host {

namespace {

// What the detector measures and what tells a note played again.
struct ReAttackThresholds {
    // The note's first harmonics, in 30 ms Hann windows every 2 ms from 120 ms before the peak
    // to 60 ms after it; the dip is their lowest from 40 ms before the peak to 10 ms after.
    double windowSeconds;
    double stepSeconds;
    double backSeconds;
    double aheadSeconds;
    double dipFrom;
    double dipTo;
    int partialsUsed;
    double highestHz;
    double floorPower;  // below the card's quantisation noise in one partial
    // The comb's residual power in 5 ms every 1 ms: its median before the peak (to 40 ms before
    // it), its largest from 30 ms before to 15 ms after, its median 30 to 70 ms after.
    double combSeconds;
    double combStep;
    double baseTo;
    double burstFrom;
    double burstTo;
    double settledFrom;
    double settledTo;
    double vibratoShare;  // a vibrato moves the pitch less than half a semitone
    double delayStep;     // samples
    // Played again: the harmonics dipped 2 dB and grew again, and the comb's residual rose to
    // three times its level before and fell to a third of its peak once the new note settled.
    double againDipDb;
    double againAperiodic;
    double againSettled;
};

constexpr ReAttackThresholds kReAttack{
    .windowSeconds = 0.03,
    .stepSeconds = 0.002,
    .backSeconds = 0.12,
    .aheadSeconds = 0.06,
    .dipFrom = -0.04,
    .dipTo = 0.01,
    .partialsUsed = 4,
    .highestHz = 5000.0,
    .floorPower = 0.05,
    .combSeconds = 0.005,
    .combStep = 0.001,
    .baseTo = -0.04,
    .burstFrom = -0.03,
    .burstTo = 0.015,
    .settledFrom = 0.03,
    .settledTo = 0.07,
    .vibratoShare = 0.03,
    .delayStep = 0.5,
    .againDipDb = 2.0,
    .againAperiodic = 3.0,
    .againSettled = 3.0,
};

std::ptrdiff_t indexAt(const ReAttackProbe& p, double t) {
    return static_cast<std::ptrdiff_t>(std::floor((t - p.start) * p.rate));
}

// The delays the comb tries: those within a vibrato's reach of the note's period, half a sample
// apart, each as its whole samples and the share of the next.
struct CombDelay {
    std::ptrdiff_t whole = 0;
    double frac = 0.0;
};

std::vector<CombDelay> combDelays(double period) {
    std::vector<CombDelay> delays;
    for (double delay = period * (1.0 - kReAttack.vibratoShare); delay <= period * (1.0 + kReAttack.vibratoShare);
         delay += kReAttack.delayStep) {
        const auto whole = static_cast<std::ptrdiff_t>(delay);
        delays.push_back({whole, delay - static_cast<double>(whole)});
    }
    return delays;
}

// The comb's residual power over `span` samples from `from`, with the period that cancels best
// near the note's, as a vibrato moves it. The delays are tried from `best`, the last window's
// best, on: a delay is left as soon as its partial sum, which only grows, is past the best so
// far, as its residual could then not be the least. `best` becomes this window's. Once the
// least so far is below `enough`, that is returned: what asks needs no more than that.
double combResidual(const double* x, const std::vector<CombDelay>& delays, std::size_t& best, std::ptrdiff_t from,
                    std::ptrdiff_t span, double enough = 0.0) {
    constexpr std::ptrdiff_t kLook = 8;  // samples summed between looks at the best so far
    const auto share = [&](double residual) { return residual / static_cast<double>(span) + 1.0; };
    double r = 1e300;
    std::size_t found = best;
    std::size_t n = 0;
    if (enough > 0.0) {
        // The last window's best alone first: most often it is below `enough` at once.
        const std::ptrdiff_t whole = delays[best].whole;
        const double frac = delays[best].frac;
        double residual = 0.0;
        for (std::ptrdiff_t j = from; j < from + span; ++j) {
            const double delayed = (1.0 - frac) * x[j - whole] + frac * x[j - whole - 1];
            residual += (x[j] - delayed) * (x[j] - delayed);
        }
        r = share(residual);
        n = 1;
    }
    // Two delays at a time, each its own sum, so neither waits on the other's additions.
    for (; n < delays.size() && !(r < enough); n += 2) {
        const std::size_t count = std::min<std::size_t>(2, delays.size() - n);
        std::size_t d[2] = {(best + n) % delays.size(), (best + n + 1) % delays.size()};
        std::ptrdiff_t whole[2] = {delays[d[0]].whole, delays[d[1]].whole};
        double frac[2] = {delays[d[0]].frac, delays[d[1]].frac};
        double residual[2] = {0.0, 0.0};
        bool past[2] = {false, count < 2};
        std::ptrdiff_t i = from;
        do {
            const std::ptrdiff_t stop = std::min(from + span, i + kLook);
            if (!past[0] && !past[1]) {
                for (std::ptrdiff_t j = i; j < stop; ++j) {
                    const double delayed0 = (1.0 - frac[0]) * x[j - whole[0]] + frac[0] * x[j - whole[0] - 1];
                    const double delayed1 = (1.0 - frac[1]) * x[j - whole[1]] + frac[1] * x[j - whole[1] - 1];
                    residual[0] += (x[j] - delayed0) * (x[j] - delayed0);
                    residual[1] += (x[j] - delayed1) * (x[j] - delayed1);
                }
            } else {
                const int a = past[0] ? 1 : 0;
                for (std::ptrdiff_t j = i; j < stop; ++j) {
                    const double delayed = (1.0 - frac[a]) * x[j - whole[a]] + frac[a] * x[j - whole[a] - 1];
                    residual[a] += (x[j] - delayed) * (x[j] - delayed);
                }
            }
            i = stop;
            if (i < from + span)
                for (int k = 0; k < 2; ++k) past[k] = past[k] || !(share(residual[k]) < r);
        } while (i < from + span && !(past[0] && past[1]));
        for (std::size_t k = 0; k < count; ++k) {
            if (past[k]) continue;
            if (const double v = share(residual[k]); v < r) {
                r = v;
                found = d[k];
            }
        }
    }
    best = found;
    return r;
}

// The comb's windows over a probe, 1 ms apart, and what each one's residual is for.
struct CombWindows {
    std::ptrdiff_t span = 0, step = 0, first = 0, end = 0;
    std::ptrdiff_t longest = 0;  // samples: more than the longest delay and its next sample
    std::vector<CombDelay> delays;
    enum class Use { none, base, burst, settled };

    explicit CombWindows(const ReAttackProbe& p) {
        const double rate = p.rate;
        const auto n = static_cast<std::ptrdiff_t>(p.samples.size());
        const double period = rate / p.frequency;
        span = std::max<std::ptrdiff_t>(1, std::lround(kReAttack.combSeconds * rate));
        step = std::max<std::ptrdiff_t>(1, std::lround(kReAttack.combStep * rate));
        longest = static_cast<std::ptrdiff_t>(period * (1.0 + kReAttack.vibratoShare)) + 2;
        delays = combDelays(period);
        first = std::max(longest, indexAt(p, std::max(p.time - kReAttack.backSeconds, p.notBefore)));
        end = std::min(n, indexAt(p, p.time + kReAttack.settledTo) + span);
    }

    // Between the base and the burst, and the burst and the settled sound, nothing looks.
    [[nodiscard]] Use useOf(const ReAttackProbe& p, std::ptrdiff_t from) const {
        const double t = p.start + static_cast<double>(from + span / 2) / p.rate;
        if (t >= p.time + kReAttack.settledFrom) return Use::settled;
        if (t <= p.time + kReAttack.baseTo) return Use::base;
        if (t >= p.time + kReAttack.burstFrom && t <= p.time + kReAttack.burstTo) return Use::burst;
        return Use::none;
    }
};

// Whether the comb's residual reaches `least` anywhere in the burst. Every residual is one at
// least, and so the median before the burst and after it: where the burst stays below the
// aperiodic rise wanted, neither the rise nor the fall reaches it.
bool burstReaches(const ReAttackProbe& p, double least) {
    const CombWindows w(p);
    if (w.delays.empty()) return true;
    std::ptrdiff_t firstBurst = -1, lastBurst = -1;
    for (std::ptrdiff_t from = w.first; from + w.span <= w.end; from += w.step) {
        if (w.useOf(p, from) != CombWindows::Use::burst) continue;
        if (firstBurst < 0) firstBurst = from;
        lastBurst = from;
    }
    if (firstBurst < 0) return false;
    // Only the samples the burst's windows and their delays look at, as doubles.
    const std::ptrdiff_t low = firstBurst - w.longest;
    const std::vector<double> x(p.samples.begin() + low, p.samples.begin() + lastBurst + w.span);
    std::size_t best = w.delays.size() / 2;
    for (std::ptrdiff_t from = firstBurst; from <= lastBurst; from += w.step)
        if (combResidual(x.data(), w.delays, best, from - low, w.span, least) >= least) return true;
    return false;
}

// The largest median m for which burst / max(1e-3, m) still reaches `wanted`, or -1 when none
// does. The quotient only falls as m grows, so a median is as good as this one or below it.
double largestMedian(double burst, double wanted) {
    const auto reaches = [&](double m) { return burst / std::max(1e-3, m) >= wanted; };
    if (!reaches(0.0)) return -1.0;
    // Below 1e-3 the quotient no longer changes: the boundary, if any, lies above.
    double m = std::max(1e-3, burst / wanted);
    while (m > 0.0 && !reaches(m)) m = std::nextafter(m, 0.0);
    while (reaches(std::nextafter(m, std::numeric_limits<double>::infinity())))
        m = std::nextafter(m, std::numeric_limits<double>::infinity());
    return m;
}

// Whether the comb's cues both reach what a note played again wants, as combCue's would, but
// without their values: each median only has to be at or below the largest that still
// reaches it, so each window only has to say whether its residual is, which its last best
// delay alone most often does.
bool combSaysAgain(const ReAttackProbe& p, const std::vector<double>& x) {
    const CombWindows w(p);
    if (w.delays.empty()) return true;
    std::size_t best = w.delays.size() / 2;
    double burst = 0.0;
    for (std::ptrdiff_t from = w.first; from + w.span <= w.end; from += w.step)
        if (w.useOf(p, from) == CombWindows::Use::burst)
            burst = std::max(burst, combResidual(x.data(), w.delays, best, from, w.span));
    const double riseMedian = largestMedian(burst, kReAttack.againAperiodic);
    const double fallMedian = largestMedian(burst, kReAttack.againSettled);
    if (riseMedian < 0.0 || fallMedian < 0.0) return false;
    std::size_t base = 0, baseBelow = 0, settled = 0, settledBelow = 0;
    for (std::ptrdiff_t from = w.first; from + w.span <= w.end; from += w.step) {
        const CombWindows::Use use = w.useOf(p, from);
        if (use != CombWindows::Use::base && use != CombWindows::Use::settled) continue;
        const double largest = use == CombWindows::Use::base ? riseMedian : fallMedian;
        // Below the next double up is at or below the largest.
        const double enough = std::nextafter(largest, std::numeric_limits<double>::infinity());
        const bool below = combResidual(x.data(), w.delays, best, from, w.span, enough) < enough;
        (use == CombWindows::Use::base ? base : settled) += 1;
        (use == CombWindows::Use::base ? baseBelow : settledBelow) += below ? 1 : 0;
    }
    // The median is the middle one of them sorted: at or below the largest when more than
    // half of them, counting it, are.
    return base > 0 && settled > 0 && baseBelow >= base / 2 + 1 && settledBelow >= settled / 2 + 1;
}

// A comb a period long cancels a steady periodic sound; what it leaves is its change.
void combCue(const ReAttackProbe& p, const std::vector<double>& x, ReAttackCue& cue) {
    const CombWindows w(p);
    std::size_t best = w.delays.size() / 2;
    std::vector<double> base, settled;
    double burst = 0.0;
    for (std::ptrdiff_t from = w.first; from + w.span <= w.end; from += w.step) {
        const CombWindows::Use use = w.useOf(p, from);
        if (use == CombWindows::Use::none) continue;
        const double r = w.delays.empty() ? 1e300 : combResidual(x.data(), w.delays, best, from, w.span);
        if (use == CombWindows::Use::settled) settled.push_back(r);
        if (use == CombWindows::Use::base) base.push_back(r);
        if (use == CombWindows::Use::burst) burst = std::max(burst, r);
    }
    if (!base.empty()) {
        std::nth_element(base.begin(), base.begin() + static_cast<std::ptrdiff_t>(base.size() / 2), base.end());
        cue.aperiodicRise = burst / std::max(1e-3, base[base.size() / 2]);
    }
    if (!settled.empty()) {
        std::nth_element(settled.begin(), settled.begin() + static_cast<std::ptrdiff_t>(settled.size() / 2),
                         settled.end());
        cue.aperiodicFall = burst / std::max(1e-3, settled[settled.size() / 2]);
    }
}

// The Goertzel filters of the first harmonics, each at the partial and a vibrato's reach either
// side of it, in lanes: (h - 1) * 3 + the shift's index.
constexpr std::size_t kShifts = 3;
constexpr std::size_t kFilterLanes = 4;
constexpr std::size_t kFilterVectors = (kReAttack.partialsUsed * kShifts + kFilterLanes - 1) / kFilterLanes;
using FilterLanes = double __attribute__((vector_size(kFilterLanes * sizeof(double))));

struct HarmonicFilters {
    int harmonics = 0;
    double cos[kFilterVectors * kFilterLanes] = {};
    double sin[kFilterVectors * kFilterLanes] = {};
};

HarmonicFilters harmonicFilters(const ReAttackProbe& p) {
    const double rate = p.rate;
    HarmonicFilters f;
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
            const double re = last - c * before, im = s * before;
            strongest = std::max(strongest, (re * re + im * im) / (windowSum * windowSum));
        }
        power += strongest;
    }
    return power;
}

// How far the first harmonics' level, window by window, dipped near the peak and grew again.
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
    const auto step = std::max<std::ptrdiff_t>(1, std::lround(kReAttack.stepSeconds * rate));
    const double half = static_cast<double>(length) / 2.0 / rate;
    for (std::ptrdiff_t first =
             std::max<std::ptrdiff_t>(0, indexAt(p, std::max(p.time - kReAttack.backSeconds, p.notBefore) - half));
         first + length <= n && first <= indexAt(p, p.time + kReAttack.aheadSeconds - half); first += step) {
        const double power = harmonicsPower(x.data(), filters, window, windowSum, first);
        times.push_back(p.start + static_cast<double>(first) / rate + half);
        levels.push_back(10.0 * std::log10(power + kReAttack.floorPower));
    }
    std::size_t low = levels.size();
    for (std::size_t i = 0; i < levels.size(); ++i)
        if (times[i] >= p.time + kReAttack.dipFrom && times[i] <= p.time + kReAttack.dipTo &&
            (low == levels.size() || levels[i] < levels[low]))
            low = i;
    if (low < levels.size()) {
        double before = levels[low], after = levels[low];
        for (std::size_t i = 0; i < low; ++i) before = std::max(before, levels[i]);
        for (std::size_t i = low; i < levels.size(); ++i) after = std::max(after, levels[i]);
        cue.dipDb = std::min(before, after) - levels[low];
    }
}

}  // namespace

ReAttackCue reAttackCue(const ReAttackProbe& p) {
    ReAttackCue cue;
    const double rate = p.rate;
    if (!(rate > 0.0) || !(p.frequency > 0.0) || p.samples.empty()) return cue;
    const std::vector<double> x(p.samples.begin(), p.samples.end());
    combCue(p, x, cue);
    // The harmonics, the dearer measure, only where the comb shows a burst.
    if (cue.aperiodicRise < kReAttack.againAperiodic || cue.aperiodicFall < kReAttack.againSettled) return cue;
    harmonicsCue(p, x, cue);
    return cue;
}

bool playedAgainAt(const ReAttackProbe& p) {
    if (!(p.rate > 0.0) || !(p.frequency > 0.0) || p.samples.empty()) return playedAgain(ReAttackCue{});
    if (!burstReaches(p, kReAttack.againAperiodic)) return false;
    if (!combSaysAgain(p, std::vector<double>(p.samples.begin(), p.samples.end()))) return false;
    return playedAgain(reAttackCue(p));
}

bool playedAgain(const ReAttackCue& cue) {
    return cue.dipDb >= kReAttack.againDipDb && cue.aperiodicRise >= kReAttack.againAperiodic &&
           cue.aperiodicFall >= kReAttack.againSettled;
}

}  // namespace host
