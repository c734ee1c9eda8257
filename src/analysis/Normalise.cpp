#include "analysis/Normalise.h"

#include <algorithm>
#include <cstdlib>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "analysis/Utilities.h"

namespace analysis {

void FindExtremes(AnalysisFrame& frame) noexcept {
    const std::int16_t* samples = frame.samples.get();
    const unsigned length = frame.length;
    std::int16_t largest = samples[0];
    std::int16_t smallest = samples[0];
    // "Greater than the maximum, else smaller than the minimum" finds the same pair as two
    // independent searches: a value above the running maximum cannot be below the minimum.
    unsigned i = 1;
#if defined(__SSE2__)
    if (length >= 8) {
        __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples));
        __m128i low = high;
        for (i = 8; i + 8 <= length; i += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(samples + i));
            high = _mm_max_epi16(high, v);
            low = _mm_min_epi16(low, v);
        }
        alignas(16) std::int16_t highs[8];
        alignas(16) std::int16_t lows[8];
        _mm_store_si128(reinterpret_cast<__m128i*>(highs), high);
        _mm_store_si128(reinterpret_cast<__m128i*>(lows), low);
        for (unsigned lane = 0; lane < 8; ++lane) {
            largest = std::max(largest, highs[lane]);
            smallest = std::min(smallest, lows[lane]);
        }
    }
#endif
    for (; i < length; ++i) {
        largest = std::max(largest, samples[i]);
        smallest = std::min(smallest, samples[i]);
    }
    frame.peakMax = largest;
    frame.peakMin = smallest;
}

void Normalise(AnalysisFrame& frame) noexcept {
    FindExtremes(frame);
    frame.gain = 1.0;

    std::uint16_t magnitude = frame.peakMin == -32768 ? 32767 : static_cast<std::uint16_t>(std::abs(frame.peakMin));
    const auto maxMagnitude = static_cast<std::uint16_t>(std::abs(static_cast<int>(frame.peakMax)));
    if (maxMagnitude > magnitude) {
        magnitude = maxMagnitude;
    }

    const auto target = static_cast<std::uint16_t>(NormTarget);
    if (magnitude > target) {
        unsigned k = 0;
        while (magnitude > target) {
            magnitude = static_cast<std::uint16_t>(magnitude >> 1);
            ++k;
        }
        ShiftSamples(frame.samples.get(), frame.length, k, ShiftDirection::Right);
        frame.gain = frame.gain / static_cast<double>(1u << k);
    } else if (magnitude > 0) {
        unsigned k = 0;
        while ((static_cast<unsigned>(magnitude) << (k + 1)) <= target) {
            ++k;
        }
        if (k > 0) {
            ShiftSamples(frame.samples.get(), frame.length, k, ShiftDirection::Left);
            frame.gain = frame.gain * static_cast<double>(1u << k);
        }
    }
}

}  // namespace analysis
