#include "analysis/PeriodChoice.h"

#include <algorithm>
#include <cmath>

namespace analysis {

namespace {

// The vertex of the parabola through d at lag - 1, lag and lag + 1, as an offset from lag; 0
// when the three do not bend upwards.
double vertexOffset(const DifferenceFunction& function, unsigned lag) noexcept {
    const auto below = static_cast<double>(function.difference(lag - 1));
    const auto at = static_cast<double>(function.difference(lag));
    const auto above = static_cast<double>(function.difference(lag + 1));
    const double bend = below - 2 * at + above;
    if (!(bend > 0.0)) {
        return 0.0;
    }
    const double offset = (below - above) / (2 * bend);
    return std::fabs(offset) < 1.0 ? offset : 0.0;
}

// The bottom of the parabola through three values whose middle one is the least, never below 0.
double dipDepth(double below, double at, double above) noexcept {
    const double bend = below - 2 * at + above;
    if (!(bend > 0.0)) {
        return at;
    }
    const double slope = below - above;
    return std::max(0.0, at - slope * slope / (8 * bend));
}

// A dip up to this many times as deep as the deepest still counts: a block with some noise or an
// inharmonic partial has its deepest dip at a chance multiple of the period, not much deeper
// than the period's own.
constexpr double kRelativeDepth = 2.0;

}  // namespace

PeriodChoice choosePeriod(const DifferenceFunction& function, unsigned minLag, double threshold) noexcept {
    minLag = std::max(minLag, 1u);
    const unsigned lastLag = function.maxLag() >= 1 ? function.maxLag() - 1 : 0;
    const auto depthAt = [&function](unsigned lag) {
        const double below = function.normalised(lag - 1);
        const double at = function.normalised(lag);
        const double above = function.normalised(lag + 1);
        return at > below || at > above ? -1.0 : dipDepth(below, at, above);
    };
    double deepest = -1.0;
    for (unsigned lag = minLag; lag <= lastLag; ++lag) {
        const double depth = depthAt(lag);
        if (depth >= 0.0 && (deepest < 0.0 || depth < deepest)) {
            deepest = depth;
        }
    }
    PeriodChoice choice;
    if (deepest < 0.0) {
        return choice;
    }
    const double accepted = std::max(threshold, kRelativeDepth * deepest);
    for (unsigned lag = minLag; lag <= lastLag; ++lag) {
        const double depth = depthAt(lag);
        if (depth >= 0.0 && depth < accepted) {
            choice.lag = lag;
            choice.aperiodicity = depth;
            break;
        }
    }
    if (choice.lag == 0) {  // only when the deepest dip is exactly at the threshold
        return choice;
    }
    choice.period = choice.lag + vertexOffset(function, choice.lag);
    return choice;
}

}  // namespace analysis
