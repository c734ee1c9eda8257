#include "analysis/Windows.h"

#include <cmath>
#include <numbers>

#include "analysis/FixedPoint.h"

namespace analysis {

namespace {

// v(i) for i = 1..N/2 of the symmetric kinds, before rounding. Every formula keeps the order in
// which the original evaluated it, because that order fixes the last bit of some entries.
double windowValue(std::uint8_t kind, unsigned i, unsigned length) {
    constexpr double kPi = std::numbers::pi;
    const double n = length;
    const double x = i;
    const double omega = 2.0 * kPi / n;
    switch (kind) {
    case WindowTriangular:
        return 32767.0 / n * 2.0 * x;
    case WindowHann:
        return (0.5 - 0.5 * std::cos(omega * x)) * 32767.0;
    case WindowHamming:
        return (0.54 - 0.46 * std::cos(omega * x)) * 32767.0;
    case WindowBlackman:
        return (0.42 - 0.5 * std::cos(omega * x) + 0.08 * std::cos(2.0 * omega * x)) * 32767.0;
    case WindowParabolic:
        return (8.0 * x - 8.0 * x * x / n) * 32767.0 / n / 3.0;
    case WindowGauss: {
        const double offset = x - static_cast<double>(length / 2);
        const auto lengthSquared = static_cast<double>(static_cast<std::uint32_t>(length) * length);
        return std::exp(-4.0 * kPi * (offset * offset) / lengthSquared) * 32767.0;
    }
    case WindowGaussZeroEdge: {
        const double distance = (static_cast<double>(length / 2) - x) / n;
        return (std::exp(-10.4052 * (distance * distance)) - 0.074177) * 32767.0 / 0.925882;
    }
    default:
        return 32767.0;
    }
}

}  // namespace

bool buildWindow(std::int16_t* window, std::uint16_t length, std::uint8_t kind) noexcept {
    if (kind >= kWindowKindCount) {
        return false;
    }
    if (kind == WindowRectangular) {
        for (unsigned i = 0; i < length; ++i) {
            window[i] = 32767;
        }
        return true;
    }
    for (unsigned i = 1; i <= length / 2u; ++i) {
        const std::int16_t value = roundToInt16(windowValue(kind, i, length));
        window[i - 1] = value;
        window[length - i] = value;
    }
    return true;
}

}  // namespace analysis
