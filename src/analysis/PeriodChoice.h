#pragma once

#include "analysis/DifferenceFunction.h"

namespace analysis {

// The period a difference function points to.
struct PeriodChoice {
    unsigned lag = 0;           // the whole lag of the chosen dip; 0 when there was no lag to choose
    double period = 0.0;        // in samples, refined between lags
    double aperiodicity = 1.0;  // depth of the dip: near 0 for a clean period, about 1 for noise
};

// The first dip of d' whose depth is below the threshold or below twice the deepest dip's. A dip is
// a lag whose d' is no larger than its neighbours' and its depth the bottom of the parabola
// through the three: a period of a few samples falls between two lags, where d' at either lag
// can be several times the true bottom (17.6 samples read at lag 18 shows 0.15 for a clean
// tone), while two periods fall closer to a whole lag and would win. Lags from minLag to
// maxLag - 1 are looked at, so that every dip has both neighbours. Taking the first dip rather
// than the deepest keeps a period from being read as two or three periods, whose dips are as
// deep.
[[nodiscard]] PeriodChoice choosePeriod(const DifferenceFunction& function, unsigned minLag, double threshold) noexcept;

}  // namespace analysis
