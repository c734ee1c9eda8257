#include "host/outputs/FloatLog1p.h"

#include <cmath>

namespace host {

FloatLog1p::FloatLog1p() {
    for (int i = 0; i <= kSteps; ++i) {
        const double centre = 1.0 + static_cast<double>(i) / kSteps;
        inverse_[static_cast<std::size_t>(i)] = 1.0 / centre;
        log_[static_cast<std::size_t>(i)] = std::log(centre);
    }
}

float FloatLog1p::alone(double x) { return x == 0.0 ? 0.0f : static_cast<float>(std::log1p(x)); }

}  // namespace host
