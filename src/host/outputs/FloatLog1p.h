#pragma once
#include <array>

namespace host {

// static_cast<float>(std::log1p(x)) for x >= 0, to the bit, at a fraction of its cost: a table
// and a short series give log1p far closer than a float's rounding needs, and where that result
// lies too near the middle between two floats to tell which way the exact one rounds (about one
// time in 30000), or x is outside the range the bound below holds for, std::log1p itself is asked.
class FloatLog1p {
public:
    FloatLog1p();
    [[nodiscard]] float operator()(double x) const;

private:
    static constexpr int kSteps = 128;  // table steps per octave of 1 + x
    std::array<double, kSteps + 1> inverse_{};
    std::array<double, kSteps + 1> log_{};
};

}  // namespace host
