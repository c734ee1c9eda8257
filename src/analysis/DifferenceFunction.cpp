#include "analysis/DifferenceFunction.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis {

namespace {

// Largest magnitude the scaled samples may have: 512^2 * 4096 stays below 2^31.
constexpr int kLargestScaled = 512;

// The right shift that brings the block's peak magnitude to kLargestScaled or below. A
// normalised 8-bit block (multiples of 64 up to 8192) loses no bit by it.
int scalingShift(std::span<const std::int16_t> block) noexcept {
    int peak = 0;
    for (const std::int16_t x : block) {
        peak = std::max(peak, std::abs(static_cast<int>(x)));
    }
    int shift = 0;
    while ((peak >> shift) > kLargestScaled) {
        ++shift;
    }
    return shift;
}

}  // namespace

std::int32_t dotProduct(const std::int16_t* a, const std::int16_t* b, unsigned count) noexcept {
    std::int32_t sum = 0;
    unsigned i = 0;
#if defined(__SSE2__)
    // Eight products a step, summed in pairs into four 32-bit lanes: exact under the bound.
    __m128i lanes = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        lanes = _mm_add_epi32(lanes, _mm_madd_epi16(va, vb));
    }
    lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(1, 0, 3, 2)));
    lanes = _mm_add_epi32(lanes, _mm_shuffle_epi32(lanes, _MM_SHUFFLE(2, 3, 0, 1)));
    sum = _mm_cvtsi128_si32(lanes);
#endif
    for (; i < count; ++i) {
        sum += std::int32_t{a[i]} * std::int32_t{b[i]};
    }
    return sum;
}

void dotProducts4(const std::int16_t* a, const std::int16_t* b, unsigned count, std::int32_t* sums) noexcept {
    unsigned i = 0;
    std::int32_t s0 = 0;
    std::int32_t s1 = 0;
    std::int32_t s2 = 0;
    std::int32_t s3 = 0;
#if defined(__SSE2__)
    __m128i l0 = _mm_setzero_si128();
    __m128i l1 = _mm_setzero_si128();
    __m128i l2 = _mm_setzero_si128();
    __m128i l3 = _mm_setzero_si128();
    for (; i + 8 <= count; i += 8) {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        l0 = _mm_add_epi32(l0, _mm_madd_epi16(va, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
        l1 = _mm_add_epi32(l1, _mm_madd_epi16(va, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 1))));
        l2 = _mm_add_epi32(l2, _mm_madd_epi16(va, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 2))));
        l3 = _mm_add_epi32(l3, _mm_madd_epi16(va, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i + 3))));
    }
    // Transpose-and-add: lane k of the result is the sum of the lanes of lk.
    const __m128i t01 = _mm_add_epi32(_mm_unpacklo_epi32(l0, l1), _mm_unpackhi_epi32(l0, l1));
    const __m128i t23 = _mm_add_epi32(_mm_unpacklo_epi32(l2, l3), _mm_unpackhi_epi32(l2, l3));
    const __m128i all = _mm_add_epi32(_mm_unpacklo_epi64(t01, t23), _mm_unpackhi_epi64(t01, t23));
    alignas(16) std::int32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), all);
    s0 = lanes[0];
    s1 = lanes[1];
    s2 = lanes[2];
    s3 = lanes[3];
#endif
    for (; i < count; ++i) {
        const std::int32_t x = a[i];
        s0 += x * b[i];
        s1 += x * b[i + 1];
        s2 += x * b[i + 2];
        s3 += x * b[i + 3];
    }
    sums[0] = s0;
    sums[1] = s1;
    sums[2] = s2;
    sums[3] = s3;
}

DifferenceFunction::DifferenceFunction(std::uint16_t length)
    : scaled_(length), squareSums_(length + 1u), difference_(length / 2u + 1u), normalised_(length / 2u + 1u) {}

void DifferenceFunction::compute(std::span<const std::int16_t> block, unsigned maxLag) noexcept {
    const auto length = static_cast<unsigned>(std::min(block.size(), scaled_.size()));
    maxLag_ = std::min(maxLag, length / 2);
    const int shift = scalingShift(block.first(length));
    squareSums_[0] = 0;
    for (unsigned t = 0; t < length; ++t) {
        scaled_[t] = static_cast<std::int16_t>(block[t] >> shift);
        squareSums_[t + 1] = squareSums_[t] + std::int64_t{scaled_[t]} * scaled_[t];
    }

    const unsigned window = length - maxLag_;
    window_ = window;
    const std::int64_t firstEnergy = squareSums_[window];
    difference_[0] = 0;
    normalised_[0] = 1.0;
    std::int64_t runningSum = 0;
    std::int32_t correlations[4] = {};
    for (unsigned lag = 1; lag <= maxLag_; ++lag) {
        // Four lags at a time while the last of them stays within the block.
        const unsigned group = (lag - 1) % 4;
        if (group == 0) {
            if (lag + 3 + window <= length) {
                dotProducts4(scaled_.data(), scaled_.data() + lag, window, correlations);
            } else {
                for (unsigned k = 0; k < 4 && lag + k <= maxLag_; ++k) {
                    correlations[k] = dotProduct(scaled_.data(), scaled_.data() + lag + k, window);
                }
            }
        }
        const std::int64_t laggedEnergy = squareSums_[lag + window] - squareSums_[lag];
        const std::int64_t correlation = correlations[group];
        const std::int64_t d = firstEnergy + laggedEnergy - 2 * correlation;
        difference_[lag] = d;
        runningSum += d;
        // A block without any change (silence, a constant) is taken as not periodic at all.
        normalised_[lag] = runningSum > 0 ? static_cast<double>(d) * lag / static_cast<double>(runningSum) : 1.0;
    }
}

double DifferenceFunction::balanced(unsigned lag) const noexcept {
    const std::int64_t energies = squareSums_[window_] + squareSums_[lag + window_] - squareSums_[lag];
    return energies > 0 ? static_cast<double>(difference_[lag]) / static_cast<double>(energies) : 1.0;
}

}  // namespace analysis
