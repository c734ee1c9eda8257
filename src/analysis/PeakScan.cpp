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
bool passes(std::int64_t power, std::int64_t strongest) noexcept { return power * 32 > strongest; }

// A full list drops the candidates that the strongest peak so far already rules out before it
// turns a new peak away: they can never pass the final threshold, which only rises. Without
// this, a few hundred faint peaks below a clear high tone fill the list, the tone itself is
// never stored, and a clean tone gives no reading at all. While the list has room nothing
// changes.
void makeRoom(PeakScan& scan, const std::int32_t* power, std::int64_t strongest) noexcept {
    std::uint16_t kept = 0;
    for (std::uint16_t i = 0; i < scan.stored; ++i) {
        const std::uint16_t bin = scan.candidates[i];
        if (passes(power[bin - 1], strongest)) {
            scan.candidates[kept++] = bin;
        }
    }
    scan.stored = kept;
}

void offer(PeakScan& scan, const std::int32_t* power, unsigned bin, std::int32_t peak) noexcept {
    if (!passes(peak, scan.strongestPower)) {
        return;
    }
    if (peak > scan.strongestPower) {
        scan.strongestBin = static_cast<std::uint16_t>(bin);
        scan.strongestPower = peak;
    }
    if (scan.stored == kMaxCandidates) {
        makeRoom(scan, power, scan.strongestPower);
    }
    if (scan.stored < kMaxCandidates) {
        scan.candidates[scan.stored++] = static_cast<std::uint16_t>(bin);
    }
}

#if defined(__SSE2__)
// One bit per 32-bit lane of four all-ones-or-zero masks, lane i of mask q at bit 4q + i.
// Packing keeps 0 and -1 exactly.
inline unsigned bits16(__m128i m0, __m128i m1, __m128i m2, __m128i m3) noexcept {
    const __m128i low = _mm_packs_epi32(m0, m1);
    const __m128i high = _mm_packs_epi32(m2, m3);
    return static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(low, high)));
}
#endif

}  // namespace

void scanPeaks(const std::int32_t* power, unsigned bins, PeakScan& scan) noexcept {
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
        const auto* at = reinterpret_cast<const __m128i*>(values);
        const auto* behind = reinterpret_cast<const __m128i*>(values - 1);
        const __m128i v0 = _mm_loadu_si128(at);
        const __m128i v1 = _mm_loadu_si128(at + 1);
        const __m128i v2 = _mm_loadu_si128(at + 2);
        const __m128i v3 = _mm_loadu_si128(at + 3);
        const __m128i p0 = _mm_loadu_si128(behind);
        const __m128i p1 = _mm_loadu_si128(behind + 1);
        const __m128i p2 = _mm_loadu_si128(behind + 2);
        const __m128i p3 = _mm_loadu_si128(behind + 3);
        const unsigned above =
            bits16(_mm_cmpgt_epi32(v0, p0), _mm_cmpgt_epi32(v1, p1), _mm_cmpgt_epi32(v2, p2), _mm_cmpgt_epi32(v3, p3));
        const unsigned below =
            bits16(_mm_cmpgt_epi32(p0, v0), _mm_cmpgt_epi32(p1, v1), _mm_cmpgt_epi32(p2, v2), _mm_cmpgt_epi32(p3, v3));
        const unsigned level =
            bits16(_mm_cmpeq_epi32(v0, p0), _mm_cmpeq_epi32(v1, p1), _mm_cmpeq_epi32(v2, p2), _mm_cmpeq_epi32(v3, p3));
        const unsigned strong = bits16(_mm_cmpgt_epi32(p0, threshold), _mm_cmpgt_epi32(p1, threshold),
                                       _mm_cmpgt_epi32(p2, threshold), _mm_cmpgt_epi32(p3, threshold));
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
            offer(scan, power, b + lane - 1, power[b + lane - 2]);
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
            offer(scan, power, b - 1, previous);
        }
        rising = value > previous || (rising && value == previous);
        previous = value;
    }
}

}  // namespace analysis
