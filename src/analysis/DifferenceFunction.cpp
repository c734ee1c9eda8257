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
int ScalingShift(std::span<const std::int16_t> block) noexcept
{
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

} // namespace

std::int32_t DotProduct(const std::int16_t* a, const std::int16_t* b, unsigned count) noexcept
{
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

DifferenceFunction::DifferenceFunction(std::uint16_t length)
    : scaled_(length), squareSums_(length + 1u), difference_(length / 2u + 1u), normalised_(length / 2u + 1u)
{
}

void DifferenceFunction::Compute(std::span<const std::int16_t> block, unsigned maxLag) noexcept
{
    const auto length = static_cast<unsigned>(std::min(block.size(), scaled_.size()));
    maxLag_ = std::min(maxLag, length / 2);
    const int shift = ScalingShift(block.first(length));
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
    for (unsigned lag = 1; lag <= maxLag_; ++lag) {
        const std::int64_t laggedEnergy = squareSums_[lag + window] - squareSums_[lag];
        const std::int64_t correlation = DotProduct(scaled_.data(), scaled_.data() + lag, window);
        const std::int64_t d = firstEnergy + laggedEnergy - 2 * correlation;
        difference_[lag] = d;
        runningSum += d;
        // A block without any change (silence, a constant) is taken as not periodic at all.
        normalised_[lag] = runningSum > 0 ? static_cast<double>(d) * lag / static_cast<double>(runningSum) : 1.0;
    }
}

double DifferenceFunction::balanced(unsigned lag) const noexcept
{
    const std::int64_t energies = squareSums_[window_] + squareSums_[lag + window_] - squareSums_[lag];
    return energies > 0 ? static_cast<double>(difference_[lag]) / static_cast<double>(energies) : 1.0;
}

} // namespace analysis
