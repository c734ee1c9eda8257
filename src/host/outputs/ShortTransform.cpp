#include "host/outputs/ShortTransform.h"

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

namespace host {

namespace {

constexpr std::size_t kLanes = 4;
using Lanes = float __attribute__((vector_size(kLanes * sizeof(float))));

Lanes load(const float* from) {
    Lanes lanes;
    std::memcpy(&lanes, from, sizeof lanes);
    return lanes;
}

void store(float* to, Lanes lanes) { std::memcpy(to, &lanes, sizeof lanes); }

}  // namespace

void ShortTransform::resize(std::size_t size) {
    if (size == size_) return;
    size_ = size;
    reversed_.assign(size, 0);
    for (std::size_t i = 1, j = 0; i < size; ++i) {
        std::size_t bit = size >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        reversed_[i] = j;
    }
    twiddleRe_.clear();
    twiddleIm_.clear();
    for (std::size_t len = 2; len <= size; len <<= 1) {
        const float angle = -2.0f * std::numbers::pi_v<float> / static_cast<float>(len);
        const std::complex<float> step(std::cos(angle), std::sin(angle));
        std::complex<float> w(1.0f, 0.0f);
        for (std::size_t k = 0; k < len / 2; ++k) {
            twiddleRe_.push_back(w.real());
            twiddleIm_.push_back(w.imag());
            w *= step;
        }
    }
    re_.assign(size, 0.0f);
    im_.assign(size, 0.0f);
}

void ShortTransform::run(const float* samples, const float* window) {
    // The bit reversal is its own inverse: element i goes where i's reversal points.
    for (std::size_t i = 0; i < size_; ++i) {
        re_[reversed_[i]] = samples[i] * window[i];
        im_[i] = 0.0f;
    }
    float* re = re_.data();
    float* im = im_.data();
    const float* twiddleRe = twiddleRe_.data();
    const float* twiddleIm = twiddleIm_.data();
    for (std::size_t len = 2; len <= size_; len <<= 1) {
        const std::size_t half = len / 2;
        for (std::size_t i = 0; i < size_; i += len) {
            float* ar = re + i;
            float* ai = im + i;
            float* br = re + i + half;
            float* bi = im + i + half;
            std::size_t k = 0;
            // Four butterflies at once where a stage has them: the same operations on each.
            for (; k + kLanes <= half; k += kLanes) {
                const Lanes wr = load(twiddleRe + k), wi = load(twiddleIm + k);
                const Lanes xr = load(br + k), xi = load(bi + k);
                const Lanes oddRe = xr * wr - xi * wi;
                const Lanes oddIm = xr * wi + xi * wr;
                const Lanes yr = load(ar + k), yi = load(ai + k);
                store(br + k, yr - oddRe);
                store(bi + k, yi - oddIm);
                store(ar + k, yr + oddRe);
                store(ai + k, yi + oddIm);
            }
            for (; k < half; ++k) {
                // A complex product as the compiler forms it: (ac - bd) + (ad + bc)i.
                const float oddRe = br[k] * twiddleRe[k] - bi[k] * twiddleIm[k];
                const float oddIm = br[k] * twiddleIm[k] + bi[k] * twiddleRe[k];
                br[k] = ar[k] - oddRe;
                bi[k] = ai[k] - oddIm;
                ar[k] = ar[k] + oddRe;
                ai[k] = ai[k] + oddIm;
            }
        }
        twiddleRe += half;
        twiddleIm += half;
    }
}

}  // namespace host
