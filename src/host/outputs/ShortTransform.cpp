#include "host/outputs/ShortTransform.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>

#include "host/outputs/AlsoAvx2.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace host {

namespace {

// A butterfly's complex product as the compiler forms it: (ac - bd) + (ad + bc)i; in lanes,
// the same operations on each.
template <typename T>
void butterflies(float* ar, float* ai, float* br, float* bi, const float* wr, const float* wi) {
    T xr, xi, yr, yi, cr, ci;
    std::memcpy(&xr, br, sizeof xr);
    std::memcpy(&xi, bi, sizeof xi);
    std::memcpy(&yr, ar, sizeof yr);
    std::memcpy(&yi, ai, sizeof yi);
    std::memcpy(&cr, wr, sizeof cr);
    std::memcpy(&ci, wi, sizeof ci);
    const T oddRe = xr * cr - xi * ci;
    const T oddIm = xr * ci + xi * cr;
    const T nbr = yr - oddRe, nbi = yi - oddIm, nar = yr + oddRe, nai = yi + oddIm;
    std::memcpy(br, &nbr, sizeof nbr);
    std::memcpy(bi, &nbi, sizeof nbi);
    std::memcpy(ar, &nar, sizeof nar);
    std::memcpy(ai, &nai, sizeof nai);
}

using Eight = float __attribute__((vector_size(8 * sizeof(float))));
using Four = float __attribute__((vector_size(4 * sizeof(float))));

// The stages from those of `fromLength` on, eight butterflies at a time where a stage has them; built
// for AVX2 too, where there is one.
KORAVEL_ALSO_AVX2 void stages(float* re, float* im, std::size_t size, std::size_t fromLength, const float* twiddleRe,
                              const float* twiddleIm) {
    for (std::size_t len = fromLength; len <= size; len <<= 1) {
        const std::size_t half = len / 2;
        for (std::size_t i = 0; i < size; i += len) {
            float* ar = re + i;
            float* ai = im + i;
            float* br = re + i + half;
            float* bi = im + i + half;
            std::size_t k = 0;
            for (; k + 8 <= half; k += 8)
                butterflies<Eight>(ar + k, ai + k, br + k, bi + k, twiddleRe + k, twiddleIm + k);
            for (; k + 4 <= half; k += 4)
                butterflies<Four>(ar + k, ai + k, br + k, bi + k, twiddleRe + k, twiddleIm + k);
            for (; k < half; ++k) butterflies<float>(ar + k, ai + k, br + k, bi + k, twiddleRe + k, twiddleIm + k);
        }
        twiddleRe += half;
        twiddleIm += half;
    }
}

// The magnitudes, each as magnitude() gives it, times `times`. The compiler does not put
// std::sqrt in lanes, as it might have to set errno; a sum of squares never makes it.
void magnitudesAlone(const float* re, const float* im, std::size_t count, double times, double* out) {
    for (std::size_t i = 0; i < count; ++i) {
        const double r = re[i], m = im[i];
        out[i] = static_cast<double>(static_cast<float>(std::sqrt(r * r + m * m))) * times;
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same operations, two lanes at a time (every x86-64 has them) or four with AVX2; a square
// root in lanes rounds as the one alone does.
void magnitudesTwo(const float* re, const float* im, std::size_t count, double times, double* out) {
    std::size_t i = 0;
    const __m128d t = _mm_set1_pd(times);
    for (; i + 2 <= count; i += 2) {
        const __m128d r = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(re + i))));
        const __m128d m = _mm_cvtps_pd(_mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(im + i))));
        const __m128d root = _mm_sqrt_pd(_mm_add_pd(_mm_mul_pd(r, r), _mm_mul_pd(m, m)));
        _mm_storeu_pd(out + i, _mm_mul_pd(_mm_cvtps_pd(_mm_cvtpd_ps(root)), t));
    }
    magnitudesAlone(re + i, im + i, count - i, times, out + i);
}

__attribute__((target("avx2"))) void magnitudesFour(const float* re, const float* im, std::size_t count, double times,
                                                    double* out) {
    std::size_t i = 0;
    const __m256d t = _mm256_set1_pd(times);
    for (; i + 4 <= count; i += 4) {
        const __m256d r = _mm256_cvtps_pd(_mm_loadu_ps(re + i));
        const __m256d m = _mm256_cvtps_pd(_mm_loadu_ps(im + i));
        const __m256d root = _mm256_sqrt_pd(_mm256_add_pd(_mm256_mul_pd(r, r), _mm256_mul_pd(m, m)));
        _mm256_storeu_pd(out + i, _mm256_mul_pd(_mm256_cvtps_pd(_mm256_cvtpd_ps(root)), t));
    }
    magnitudesAlone(re + i, im + i, count - i, times, out + i);
}
#endif

}  // namespace

void ShortTransform::magnitudesTimes(std::size_t from, std::size_t count, double times, double* out) const {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool four = __builtin_cpu_supports("avx2");
    (four ? magnitudesFour : magnitudesTwo)(re_.data() + from, im_.data() + from, count, times, out);
#else
    magnitudesAlone(re_.data() + from, im_.data() + from, count, times, out);
#endif
}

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
    if (size_ < 4) {
        // The bit reversal is its own inverse: element i goes where i's reversal points.
        for (std::size_t i = 0; i < size_; ++i) re_[reversed_[i]] = samples[i] * window[i];
        std::fill(im_.begin(), im_.end(), 0.0f);
        stages(re_.data(), im_.data(), size_, 2, twiddleRe_.data(), twiddleIm_.data());
        return;
    }
    // The first two stages of a real input, whose imaginary parts are all zero: the products
    // by the twiddles 1 and step that only meet zeros are left out. They would give only
    // zeros, whose sign cannot change any other value nor any magnitude. Their inputs are
    // taken in the bit-reversed order as they are windowed, as the reversal is its own
    // inverse: position i holds the windowed sample where i's reversal points.
    const float cr = twiddleRe_[2], ci = twiddleIm_[2];  // the second stage's step
    const std::size_t* const from = reversed_.data();
    for (std::size_t i = 0; i < size_; i += 4) {
        float* const x = re_.data() + i;
        float* const y = im_.data() + i;
        const float x0 = samples[from[i]] * window[from[i]], x1 = samples[from[i + 1]] * window[from[i + 1]];
        const float x2 = samples[from[i + 2]] * window[from[i + 2]], x3 = samples[from[i + 3]] * window[from[i + 3]];
        const float s0 = x0 + x1, d0 = x0 - x1;
        const float s1 = x2 + x3, d1 = x2 - x3;
        const float oddRe = d1 * cr, oddIm = d1 * ci;
        x[0] = s0 + s1;
        x[2] = s0 - s1;
        x[1] = d0 + oddRe;
        x[3] = d0 - oddRe;
        y[0] = 0.0f;
        y[2] = 0.0f;
        y[1] = oddIm;
        y[3] = -oddIm;
    }
    stages(re_.data(), im_.data(), size_, 8, twiddleRe_.data() + 3, twiddleIm_.data() + 3);
}

}  // namespace host
