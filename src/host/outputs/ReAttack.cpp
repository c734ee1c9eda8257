#include "host/outputs/ReAttack.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "host/outputs/ReAttackHarmonics.h"
#include "host/outputs/ReAttackThresholds.h"

namespace host {

using reattack::harmonicsCue;
using reattack::indexAt;
using reattack::kReAttack;

namespace {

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
// delay alone most often does, and only until the count of those below settles the median.
// The burst's largest needs no more of a window than whether it is above the largest so far.
// Each residual is the least over the delays whichever is tried first, so the windows left out
// change none of the others.
bool combSaysAgain(const ReAttackProbe& p, const std::vector<double>& x) {
    const CombWindows w(p);
    if (w.delays.empty()) return true;
    std::size_t best = w.delays.size() / 2;
    double burst = 0.0;
    std::size_t base = 0, settled = 0;
    for (std::ptrdiff_t from = w.first; from + w.span <= w.end; from += w.step) {
        const CombWindows::Use use = w.useOf(p, from);
        if (use == CombWindows::Use::burst) {
            // At or below the largest so far, a residual leaves it as it is.
            const double enough = burst > 0.0 ? std::nextafter(burst, std::numeric_limits<double>::infinity()) : 0.0;
            burst = std::max(burst, combResidual(x.data(), w.delays, best, from, w.span, enough));
        }
        if (use == CombWindows::Use::base) ++base;
        if (use == CombWindows::Use::settled) ++settled;
    }
    const double riseMedian = largestMedian(burst, kReAttack.againAperiodic);
    const double fallMedian = largestMedian(burst, kReAttack.againSettled);
    if (riseMedian < 0.0 || fallMedian < 0.0) return false;
    // The median is the middle one of them sorted: at or below the largest when more than
    // half of them, counting it, are.
    if (base == 0 || settled == 0) return false;
    const std::size_t baseWanted = base / 2 + 1, settledWanted = settled / 2 + 1;
    std::size_t baseBelow = 0, baseAbove = 0, settledBelow = 0, settledAbove = 0;
    for (std::ptrdiff_t from = w.first; from + w.span <= w.end; from += w.step) {
        const CombWindows::Use use = w.useOf(p, from);
        if (use != CombWindows::Use::base && use != CombWindows::Use::settled) continue;
        const bool isBase = use == CombWindows::Use::base;
        std::size_t& below = isBase ? baseBelow : settledBelow;
        std::size_t& above = isBase ? baseAbove : settledAbove;
        const std::size_t wanted = isBase ? baseWanted : settledWanted;
        if (below >= wanted) continue;  // settled: at or below
        const double largest = isBase ? riseMedian : fallMedian;
        // Below the next double up is at or below the largest.
        const double enough = std::nextafter(largest, std::numeric_limits<double>::infinity());
        (combResidual(x.data(), w.delays, best, from, w.span, enough) < enough ? below : above) += 1;
        if (above > (isBase ? base : settled) - wanted) return false;  // settled: above
    }
    return baseBelow >= baseWanted && settledBelow >= settledWanted;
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
