#include "analysis/Fft.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <cstring>

#include "analysis/Butterflies.h"

namespace analysis {

#if defined(__SSE2__)

namespace {

// Eight butterflies at a time. _mm_mulhi_epi16 is exactly the upper half of the 32-bit
// product, the 16-bit adds wrap and _mm_srai_epi16 is the arithmetic halving, so each lane
// computes what the scalar forms in Butterflies.h compute.
using Vec = __m128i;

struct ComplexVec {
    Vec re;
    Vec im;
};

inline Vec load(const std::int16_t* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
inline void storeTo(std::int16_t* p, Vec v) noexcept { _mm_storeu_si128(reinterpret_cast<Vec*>(p), v); }
inline Vec add(Vec a, Vec b) noexcept { return _mm_add_epi16(a, b); }
inline Vec sub(Vec a, Vec b) noexcept { return _mm_sub_epi16(a, b); }
inline Vec half(Vec a) noexcept { return _mm_srai_epi16(a, 1); }
inline Vec mul(Vec a, Vec b) noexcept { return _mm_mulhi_epi16(a, b); }
inline Vec neg(Vec a) noexcept { return _mm_sub_epi16(_mm_setzero_si128(), a); }
inline Vec select(Vec mask, Vec ifSet, Vec ifClear) noexcept {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

inline void unit(ComplexVec& a, ComplexVec& b) noexcept {
    const Vec dRe = half(sub(a.re, b.re));
    const Vec dIm = half(sub(a.im, b.im));
    a = {add(b.re, dRe), add(b.im, dIm)};
    b = {dRe, dIm};
}

inline void quarterTurn(ComplexVec& a, ComplexVec& b) noexcept {
    const Vec d1 = half(sub(a.re, b.im));
    const Vec d2 = half(sub(a.im, b.re));
    const ComplexVec upper{d1, add(b.re, d2)};
    const ComplexVec lower{add(b.im, d1), d2};
    a = upper;
    b = lower;
}

inline void update(ComplexVec& a, ComplexVec& b, ComplexVec t) noexcept {
    const Vec halfRe = half(a.re);
    const Vec halfIm = half(a.im);
    a = {add(halfRe, t.re), add(halfIm, t.im)};
    b = {sub(halfRe, t.re), sub(halfIm, t.im)};
}

inline ComplexVec twiddled(ComplexVec b, Vec c, Vec s) noexcept {
    return {sub(mul(b.re, c), mul(b.im, s)), add(mul(b.re, s), mul(b.im, c))};
}

inline ComplexVec twiddledQuarterTurn(ComplexVec b, Vec c, Vec s) noexcept {
    return {neg(add(mul(b.re, s), mul(b.im, c))), sub(mul(b.re, c), mul(b.im, s))};
}

inline void eighth(ComplexVec& a, ComplexVec& b) noexcept {
    const Vec c = _mm_set1_epi16(kCosQuarterPi);
    const Vec p = mul(b.re, c);
    const Vec q = mul(b.im, c);
    update(a, b, {sub(p, q), add(p, q)});
}

inline void threeEighths(ComplexVec& a, ComplexVec& b) noexcept {
    const Vec c = _mm_set1_epi16(kCosQuarterPi);
    const Vec p = mul(b.re, c);
    const Vec q = mul(b.im, c);
    update(a, b, {neg(add(p, q)), sub(p, q)});
}

inline Vec reverse(Vec v) noexcept {
    v = _mm_shufflelo_epi16(v, 0x1B);
    v = _mm_shufflehi_epi16(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
}

// rows[j] lane l -> rows[l] lane j.
inline void transpose8(Vec rows[8]) noexcept {
    const Vec t0 = _mm_unpacklo_epi16(rows[0], rows[1]);
    const Vec t1 = _mm_unpackhi_epi16(rows[0], rows[1]);
    const Vec t2 = _mm_unpacklo_epi16(rows[2], rows[3]);
    const Vec t3 = _mm_unpackhi_epi16(rows[2], rows[3]);
    const Vec t4 = _mm_unpacklo_epi16(rows[4], rows[5]);
    const Vec t5 = _mm_unpackhi_epi16(rows[4], rows[5]);
    const Vec t6 = _mm_unpacklo_epi16(rows[6], rows[7]);
    const Vec t7 = _mm_unpackhi_epi16(rows[6], rows[7]);
    const Vec u0 = _mm_unpacklo_epi32(t0, t2);
    const Vec u1 = _mm_unpackhi_epi32(t0, t2);
    const Vec u2 = _mm_unpacklo_epi32(t1, t3);
    const Vec u3 = _mm_unpackhi_epi32(t1, t3);
    const Vec u4 = _mm_unpacklo_epi32(t4, t6);
    const Vec u5 = _mm_unpackhi_epi32(t4, t6);
    const Vec u6 = _mm_unpacklo_epi32(t5, t7);
    const Vec u7 = _mm_unpackhi_epi32(t5, t7);
    rows[0] = _mm_unpacklo_epi64(u0, u4);
    rows[1] = _mm_unpackhi_epi64(u0, u4);
    rows[2] = _mm_unpacklo_epi64(u1, u5);
    rows[3] = _mm_unpackhi_epi64(u1, u5);
    rows[4] = _mm_unpacklo_epi64(u2, u6);
    rows[5] = _mm_unpackhi_epi64(u2, u6);
    rows[6] = _mm_unpacklo_epi64(u3, u7);
    rows[7] = _mm_unpackhi_epi64(u3, u7);
}

// The eight complex points x[2m], x[2m + 1] for m = first..first + 7 (times the window),
// split into real and imaginary parts. Each 32-bit lane holds one point, real part low, so
// sign-extending either half and packing back is exact.
template <bool Windowed>
inline ComplexVec loadPoints(const std::int16_t* samples, const std::int16_t* window, unsigned first) noexcept {
    Vec low = load(samples + 2 * first);
    Vec high = load(samples + 2 * first + 8);
    if constexpr (Windowed) {
        low = mul(low, load(window + 2 * first));
        high = mul(high, load(window + 2 * first + 8));
    }
    const Vec re =
        _mm_packs_epi32(_mm_srai_epi32(_mm_slli_epi32(low, 16), 16), _mm_srai_epi32(_mm_slli_epi32(high, 16), 16));
    const Vec im = _mm_packs_epi32(_mm_srai_epi32(low, 16), _mm_srai_epi32(high, 16));
    return {re, im};
}

// Spans 1, 2, 4 and 8 on eight groups of 16 points at once, vector j holding point j of each
// group: every butterfly of these passes joins two whole vectors with one twiddle. The
// groups are read straight from the interleaved samples in bit-reversed order and written,
// transposed back, to their natural places in the scratch arrays.
template <bool Windowed>
void firstFourPasses(FftPlan& plan, const std::int16_t* samples, const std::int16_t* window) noexcept {
    static constexpr unsigned kReversed4[16] = {0, 8, 4, 12, 2, 10, 6, 14, 1, 9, 5, 13, 3, 11, 7, 15};
    const unsigned n = plan.length / 2u;
    const unsigned stride = n / 16;
    Vec c8[4];
    Vec s8[4];
    for (unsigned m = 1; m < 4; ++m) {
        c8[m] = _mm_set1_epi16(plan.span8Cos[m]);
        s8[m] = _mm_set1_epi16(plan.span8Sin[m]);
    }
    for (unsigned group = 0; group < stride; group += 8) {
        ComplexVec v[16];
        for (unsigned j = 0; j < 16; ++j) {
            v[j] = loadPoints<Windowed>(samples, window, group + stride * kReversed4[j]);
        }
        for (unsigned h = 0; h < 16; h += 2) {
            unit(v[h], v[h + 1]);
        }
        for (unsigned h = 0; h < 16; h += 4) {
            unit(v[h], v[h + 2]);
            quarterTurn(v[h + 1], v[h + 3]);
        }
        for (unsigned h = 0; h < 16; h += 8) {
            unit(v[h], v[h + 4]);
            eighth(v[h + 1], v[h + 5]);
            quarterTurn(v[h + 2], v[h + 6]);
            threeEighths(v[h + 3], v[h + 7]);
        }
        unit(v[0], v[8]);
        quarterTurn(v[4], v[12]);
        for (unsigned m = 1; m < 4; ++m) {
            update(v[m], v[m + 8], twiddled(v[m + 8], c8[m], s8[m]));
            update(v[m + 4], v[m + 12], twiddledQuarterTurn(v[m + 12], c8[m], s8[m]));
        }

        std::int16_t* re = plan.re.get();
        std::int16_t* im = plan.im.get();
        for (unsigned half = 0; half < 16; half += 8) {
            Vec rowsRe[8];
            Vec rowsIm[8];
            for (unsigned j = 0; j < 8; ++j) {
                rowsRe[j] = v[half + j].re;
                rowsIm[j] = v[half + j].im;
            }
            transpose8(rowsRe);
            transpose8(rowsIm);
            for (unsigned lane = 0; lane < 8; ++lane) {
                const unsigned start = plan.groupStart[group + lane] + half;
                storeTo(re + start, rowsRe[lane]);
                storeTo(im + start, rowsIm[lane]);
            }
        }
    }
}

// Spans 16 and up, in natural order: eight consecutive k of the lower half of a group and the
// eight k + S/2 of its upper half share their twiddle (the upper one turned by +j). Lane 0 of
// the first eight is k = 0 (W = 1) and lane 0 of the matching upper eight is k = S/2 (W = +j);
// those two take their own forms.
void laterPasses(FftPlan& plan) noexcept {
    const unsigned n = plan.length / 2u;
    std::int16_t* re = plan.re.get();
    std::int16_t* im = plan.im.get();
    const Vec laneZero = _mm_set_epi16(0, 0, 0, 0, 0, 0, 0, -1);
    unsigned offset = 0;
    for (unsigned span = 16; span < n; span *= 2) {
        const unsigned half = span / 2;
        const std::int16_t* passCos = plan.passCos.get() + offset;
        const std::int16_t* passSin = plan.passSin.get() + offset;
        for (unsigned group = 0; group < n; group += 2 * span) {
            for (unsigned k = 0; k < half; k += 8) {
                const unsigned lowerA = group + k;
                const unsigned lowerB = lowerA + span;
                const unsigned upperA = lowerA + half;
                const unsigned upperB = upperA + span;
                ComplexVec aLower{load(re + lowerA), load(im + lowerA)};
                ComplexVec bLower{load(re + lowerB), load(im + lowerB)};
                ComplexVec aUpper{load(re + upperA), load(im + upperA)};
                ComplexVec bUpper{load(re + upperB), load(im + upperB)};
                const Vec c = load(passCos + k);
                const Vec s = load(passSin + k);
                if (k == 0) {
                    ComplexVec aUnit = aLower;
                    ComplexVec bUnit = bLower;
                    unit(aUnit, bUnit);
                    ComplexVec aTurn = aUpper;
                    ComplexVec bTurn = bUpper;
                    quarterTurn(aTurn, bTurn);
                    update(aLower, bLower, twiddled(bLower, c, s));
                    update(aUpper, bUpper, twiddledQuarterTurn(bUpper, c, s));
                    aLower = {select(laneZero, aUnit.re, aLower.re), select(laneZero, aUnit.im, aLower.im)};
                    bLower = {select(laneZero, bUnit.re, bLower.re), select(laneZero, bUnit.im, bLower.im)};
                    aUpper = {select(laneZero, aTurn.re, aUpper.re), select(laneZero, aTurn.im, aUpper.im)};
                    bUpper = {select(laneZero, bTurn.re, bUpper.re), select(laneZero, bTurn.im, bUpper.im)};
                } else {
                    update(aLower, bLower, twiddled(bLower, c, s));
                    update(aUpper, bUpper, twiddledQuarterTurn(bUpper, c, s));
                }
                storeTo(re + lowerA, aLower.re);
                storeTo(im + lowerA, aLower.im);
                storeTo(re + lowerB, bLower.re);
                storeTo(im + lowerB, bLower.im);
                storeTo(re + upperA, aUpper.re);
                storeTo(im + upperA, aUpper.im);
                storeTo(re + upperB, bUpper.re);
                storeTo(im + upperB, bUpper.im);
            }
        }
        offset += half;
    }
}

// The split into the spectrum of the real input, eight pairs (k, n - k) at a time, written
// interleaved into samples; the power of each bin comes from the same registers.
void split(FftPlan& plan, std::int16_t* samples, std::int32_t* power) noexcept {
    const unsigned n = plan.length / 2u;
    const unsigned quarter = n / 2;
    const std::int16_t* re = plan.re.get();
    const std::int16_t* im = plan.im.get();
    for (unsigned k = 1; k <= quarter; k += 8) {
        const unsigned mirror = n - k - 7;
        ComplexVec a{load(re + k), load(im + k)};
        ComplexVec b{reverse(load(re + mirror)), reverse(load(im + mirror))};
        const Vec c = load(plan.splitCos.get() + k);
        const Vec s = load(plan.splitSin.get() + k);

        const Vec h1 = half(sub(b.re, a.re));
        const Vec e1 = half(add(a.re, h1));
        const Vec h2 = half(sub(b.im, a.im));
        const Vec g = add(a.im, h2);
        const Vec e2 = half(h2);
        const Vec p = mul(h1, s);
        const Vec q = mul(g, c);
        const Vec v = add(mul(g, s), mul(h1, c));
        const Vec aRe = add(sub(e1, p), q);
        const Vec aIm = sub(v, e2);
        const Vec bRe = reverse(sub(add(e1, p), q));
        const Vec bIm = reverse(add(v, e2));

        const Vec aLow = _mm_unpacklo_epi16(aRe, aIm);
        const Vec aHigh = _mm_unpackhi_epi16(aRe, aIm);
        const Vec bLow = _mm_unpacklo_epi16(bRe, bIm);
        const Vec bHigh = _mm_unpackhi_epi16(bRe, bIm);
        storeTo(samples + 2 * k, aLow);
        storeTo(samples + 2 * k + 8, aHigh);
        storeTo(samples + 2 * mirror, bLow);
        storeTo(samples + 2 * mirror + 8, bHigh);
        if (power != nullptr) {
            _mm_storeu_si128(reinterpret_cast<Vec*>(power + k), _mm_madd_epi16(aLow, aLow));
            _mm_storeu_si128(reinterpret_cast<Vec*>(power + k + 4), _mm_madd_epi16(aHigh, aHigh));
            _mm_storeu_si128(reinterpret_cast<Vec*>(power + mirror), _mm_madd_epi16(bLow, bLow));
            _mm_storeu_si128(reinterpret_cast<Vec*>(power + mirror + 4), _mm_madd_epi16(bHigh, bHigh));
        }
    }

    // The middle bin pairs with itself and is only halved; the last lane above wrote it from
    // the pair formula, so it is put right here.
    const std::int16_t middleRe = half16(re[quarter]);
    const std::int16_t middleIm = half16(im[quarter]);
    samples[2 * quarter] = middleRe;
    samples[2 * quarter + 1] = middleIm;
    const std::int16_t sum = half16(add16(re[0], im[0]));
    samples[0] = sum;
    samples[1] = sub16(re[0], sum);
    if (power != nullptr) {
        samples[1] = 0;
        power[quarter] = powerOf(middleRe, middleIm);
        power[0] = powerOf(sum, 0);
    }
}

}  // namespace

void vectorTransform(FftPlan& plan, std::int16_t* samples, const std::int16_t* window, std::int32_t* power) noexcept {
    if (window != nullptr) {
        firstFourPasses<true>(plan, samples, window);
    } else {
        firstFourPasses<false>(plan, samples, nullptr);
    }
    laterPasses(plan);
    split(plan, samples, power);
}

#else

void vectorTransform(FftPlan& /*plan*/, std::int16_t* /*samples*/, const std::int16_t* /*window*/,
                     std::int32_t* /*power*/) noexcept {}

#endif

}  // namespace analysis
