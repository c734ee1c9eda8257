#include "analysis/CosineTable.h"

#include <cmath>

#include "analysis/FixedPoint.h"

namespace analysis {

void buildCosineTable(std::int16_t* table, std::uint16_t length) noexcept {
    // The twiddles were always generated with 2*pi written to fourteen decimals; that value,
    // not the nearest double, decides entries such as the one at a quarter wave.
    constexpr double kTwoPiAsWritten = 6.28318530717959;
    const double omega = kTwoPiAsWritten / length;
    for (unsigned i = 1; i <= length / 4u; ++i) {
        table[i - 1] = roundToInt16(std::cos(omega * i) * 32767.0);
    }
}

}  // namespace analysis
