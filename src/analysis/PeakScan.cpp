#include "analysis/PeakScan.h"

#include <bit>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace analysis {

namespace {

// "More than a 32nd of the strongest" holds exactly as 32 * power > strongest, since both
// are integers (the strongest starts at 1).
void Offer(PeakScan& scan, unsigned bin, std::int32_t power) noexcept
{
    if (std::int64_t{power} * 32 <= scan.strongestPower) {
        return;
    }
    if (scan.stored < kMaxCandidates) {
        scan.candidates[scan.stored++] = static_cast<std::uint16_t>(bin);
    }
    if (power > scan.strongestPower) {
        scan.strongestBin = static_cast<std::uint16_t>(bin);
        scan.strongestPower = power;
    }
}

#if defined(__SSE2__)
inline unsigned LaneSigns(__m128i mask) noexcept
{
    return static_cast<unsigned>(_mm_movemask_ps(_mm_castsi128_ps(mask)));
}
#endif

} // namespace

void ScanPeaks(const std::int32_t* power, unsigned bins, PeakScan& scan) noexcept
{
    // rising: the last change before the current bin was a strict rise. Bin b - 1 is a peak
    // when the scan was rising into it and bin b is lower.
    bool rising = false;
    std::int32_t previous = std::numeric_limits<std::int32_t>::max();
    unsigned b = 1;
    if (bins >= 1) {
        previous = power[0];  // bin 1 follows the sentinel: neither a rise nor a peak
        b = 2;
    }
#if defined(__SSE2__)
    // Sixteen bins at a time: comparisons with the bin before, and a first sieve of weak
    // peaks against the strongest power at the start of the sixteen, which can only grow.
    for (; b + 15 <= bins; b += 16) {
        const std::int32_t* values = power + (b - 1);
        const __m128i threshold = _mm_set1_epi32(static_cast<std::int32_t>(scan.strongestPower >> 5));
        unsigned above = 0;
        unsigned below = 0;
        unsigned level = 0;
        unsigned strong = 0;
        for (unsigned q = 0; q < 4; ++q) {
            const __m128i value = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 4 * q));
            const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(values + 4 * q - 1));
            above |= LaneSigns(_mm_cmpgt_epi32(value, before)) << (4 * q);
            below |= LaneSigns(_mm_cmpgt_epi32(before, value)) << (4 * q);
            level |= LaneSigns(_mm_cmpeq_epi32(value, before)) << (4 * q);
            strong |= LaneSigns(_mm_cmpgt_epi32(before, threshold)) << (4 * q);
        }
        // rising after bin i is "rose at i, or level at i and rising before": a carry chain,
        // with the rises generating and the level steps propagating. Adding rises to
        // (rises | levels) runs exactly that chain; the carry into each bit is whether the
        // scan was rising into that bin.
        const unsigned generate = above;
        const unsigned propagate = above | level;
        const unsigned sum = propagate + generate + (rising ? 1u : 0u);
        const unsigned risingInto = (sum ^ propagate ^ generate) & 0xFFFFu;
        rising = (sum >> 16) != 0;
        unsigned peaks = risingInto & below & strong;
        while (peaks != 0) {
            const auto lane = static_cast<unsigned>(std::countr_zero(peaks));
            Offer(scan, b + lane - 1, power[b + lane - 2]);
            peaks &= peaks - 1;
        }
    }
    if (b >= 2) {
        previous = power[b - 2];
    }
#endif
    for (; b <= bins; ++b) {
        const std::int32_t value = power[b - 1];
        if (rising && value < previous) {
            Offer(scan, b - 1, previous);
        }
        rising = value > previous || (rising && value == previous);
        previous = value;
    }
}

} // namespace analysis
