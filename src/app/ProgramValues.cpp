#include "app/ProgramValues.h"

#include <cmath>

namespace app {

bool RateWithinTolerance(double effectiveRate, std::uint16_t actualRate) {
    if (actualRate == 0) return false;
    const double rate = static_cast<double>(actualRate);
    // A measurement that came to nothing (not a number) is not believed either.
    return std::fabs(effectiveRate - rate) / rate <= kRateTolerance;
}

double CorrectedRate(std::uint16_t actualRate, int rateCorrection) {
    return static_cast<double>(actualRate) * std::pow(2.0, static_cast<double>(rateCorrection) / 1200.0);
}

double SmoothingFactorOf(double timeConstant, double effectiveRate, unsigned blockLength) {
    if (timeConstant == 0.0 || !(effectiveRate > 0.0)) return 0.0;
    return std::exp(-static_cast<double>(blockLength) / (timeConstant * effectiveRate));
}

}  // namespace app
