#include "host/sources/ToneSource.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace host {

ToneSource::ToneSource(ToneSettings settings) : settings_(std::move(settings)), scale_(0.0), noise_(settings_.seed) {
    double peak = 1.0;
    for (const double h : settings_.harmonics) peak += std::fabs(h);
    scale_ = settings_.amplitude / peak;
}

double ToneSource::sampleAt(double phase) {
    constexpr double kTwoPi = 2.0 * std::numbers::pi;
    double wave = std::sin(kTwoPi * phase);
    double k = 2.0;
    for (const double h : settings_.harmonics) {
        wave += h * std::sin(kTwoPi * (k * phase - std::floor(k * phase)));
        k += 1.0;
    }
    double value = wave * scale_;
    if (settings_.noise > 0.0) value += settings_.noise * noise_.next();
    return std::clamp(value, -1.0, 1.0);
}

std::size_t ToneSource::read(float* out, std::size_t n, unsigned rate) {
    if (rate == 0) return 0;
    const double step = settings_.frequency / static_cast<double>(rate);
    for (std::size_t i = 0; i < n; ++i) {
        out[i] = static_cast<float>(sampleAt(phase_));
        phase_ += step;
        phase_ -= std::floor(phase_);
    }
    return n;
}

}  // namespace host
