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

inline Vec Load(const std::int16_t* p) noexcept { return _mm_loadu_si128(reinterpret_cast<const Vec*>(p)); }
inline void StoreTo(std::int16_t* p, Vec v) noexcept { _mm_storeu_si128(reinterpret_cast<Vec*>(p), v); }
inline Vec Add(Vec a, Vec b) noexcept { return _mm_add_epi16(a, b); }
inline Vec Sub(Vec a, Vec b) noexcept { return _mm_sub_epi16(a, b); }
inline Vec Half(Vec a) noexcept { return _mm_srai_epi16(a, 1); }
inline Vec Mul(Vec a, Vec b) noexcept { return _mm_mulhi_epi16(a, b); }
inline Vec Neg(Vec a) noexcept { return _mm_sub_epi16(_mm_setzero_si128(), a); }
inline Vec Select(Vec mask, Vec ifSet, Vec ifClear) noexcept {
    return _mm_or_si128(_mm_and_si128(mask, ifSet), _mm_andnot_si128(mask, ifClear));
}

inline void Unit(ComplexVec& a, ComplexVec& b) noexcept {
    const Vec dRe = Half(Sub(a.re, b.re));
    const Vec dIm = Half(Sub(a.im, b.im));
    a = {Add(b.re, dRe), Add(b.im, dIm)};
    b = {dRe, dIm};
}

inline void QuarterTurn(ComplexVec& a, ComplexVec& b) noexcept {
    const Vec d1 = Half(Sub(a.re, b.im));
    const Vec d2 = Half(Sub(a.im, b.re));
    const ComplexVec upper{d1, Add(b.re, d2)};
    const ComplexVec lower{Add(b.im, d1), d2};
    a = upper;
    b = lower;
}

inline void Update(ComplexVec& a, ComplexVec& b, ComplexVec t) noexcept {
    const Vec halfRe = Half(a.re);
    const Vec halfIm = Half(a.im);
    a = {Add(halfRe, t.re), Add(halfIm, t.im)};
    b = {Sub(halfRe, t.re), Sub(halfIm, t.im)};
}

inline ComplexVec Twiddled(ComplexVec b, Vec c, Vec s) noexcept {
    return {Sub(Mul(b.re, c), Mul(b.im, s)), Add(Mul(b.re, s), Mul(b.im, c))};
}

inline ComplexVec TwiddledQuarterTurn(ComplexVec b, Vec c, Vec s) noexcept {
    return {Neg(Add(Mul(b.re, s), Mul(b.im, c))), Sub(Mul(b.re, c), Mul(b.im, s))};
}

inline void Eighth(ComplexVec& a, ComplexVec& b) noexcept {
    const Vec c = _mm_set1_epi16(kCosQuarterPi);
    const Vec p = Mul(b.re, c);
    const Vec q = Mul(b.im, c);
    Update(a, b, {Sub(p, q), Add(p, q)});
}

inline void ThreeEighths(ComplexVec& a, ComplexVec& b) noexcept {
    const Vec c = _mm_set1_epi16(kCosQuarterPi);
    const Vec p = Mul(b.re, c);
    const Vec q = Mul(b.im, c);
    Update(a, b, {Neg(Add(p, q)), Sub(p, q)});
}

inline Vec Reverse(Vec v) noexcept {
    v = _mm_shufflelo_epi16(v, 0x1B);
    v = _mm_shufflehi_epi16(v, 0x1B);
    return _mm_shuffle_epi32(v, 0x4E);
}

// rows[j] lane l -> rows[l] lane j.
inline void Transpose8(Vec rows[8]) noexcept {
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
inline ComplexVec LoadPoints(const std::int16_t* samples, const std::int16_t* window, unsigned first) noexcept {
    Vec low = Load(samples + 2 * first);
    Vec high = Load(samples + 2 * first + 8);
    if constexpr (Windowed) {
        low = Mul(low, Load(window + 2 * first));
        high = Mul(high, Load(window + 2 * first + 8));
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
void FirstFourPasses(FftPlan& plan, const std::int16_t* samples, const std::int16_t* window) noexcept {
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
            v[j] = LoadPoints<Windowed>(samples, window, group + stride * kReversed4[j]);
        }
        for (unsigned h = 0; h < 16; h += 2) {
            Unit(v[h], v[h + 1]);
        }
        for (unsigned h = 0; h < 16; h += 4) {
            Unit(v[h], v[h + 2]);
            QuarterTurn(v[h + 1], v[h + 3]);
        }
        for (unsigned h = 0; h < 16; h += 8) {
            Unit(v[h], v[h + 4]);
            Eighth(v[h + 1], v[h + 5]);
            QuarterTurn(v[h + 2], v[h + 6]);
            ThreeEighths(v[h + 3], v[h + 7]);
        }
        Unit(v[0], v[8]);
        QuarterTurn(v[4], v[12]);
        for (unsigned m = 1; m < 4; ++m) {
            Update(v[m], v[m + 8], Twiddled(v[m + 8], c8[m], s8[m]));
            Update(v[m + 4], v[m + 12], TwiddledQuarterTurn(v[m + 12], c8[m], s8[m]));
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
            Transpose8(rowsRe);
            Transpose8(rowsIm);
            for (unsigned lane = 0; lane < 8; ++lane) {
                const unsigned start = plan.groupStart[group + lane] + half;
                StoreTo(re + start, rowsRe[lane]);
                StoreTo(im + start, rowsIm[lane]);
            }
        }
    }
}

// Spans 16 and up, in natural order: eight consecutive k of the lower half of a group and the
// eight k + S/2 of its upper half share their twiddle (the upper one turned by +j). Lane 0 of
// the first eight is k = 0 (W = 1) and lane 0 of the matching upper eight is k = S/2 (W = +j);
// those two take their own forms.
void LaterPasses(FftPlan& plan) noexcept {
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
                ComplexVec aLower{Load(re + lowerA), Load(im + lowerA)};
                ComplexVec bLower{Load(re + lowerB), Load(im + lowerB)};
                ComplexVec aUpper{Load(re + upperA), Load(im + upperA)};
                ComplexVec bUpper{Load(re + upperB), Load(im + upperB)};
                const Vec c = Load(passCos + k);
                const Vec s = Load(passSin + k);
                if (k == 0) {
                    ComplexVec aUnit = aLower;
                    ComplexVec bUnit = bLower;
                    Unit(aUnit, bUnit);
                    ComplexVec aTurn = aUpper;
                    ComplexVec bTurn = bUpper;
                    QuarterTurn(aTurn, bTurn);
                    Update(aLower, bLower, Twiddled(bLower, c, s));
                    Update(aUpper, bUpper, TwiddledQuarterTurn(bUpper, c, s));
                    aLower = {Select(laneZero, aUnit.re, aLower.re), Select(laneZero, aUnit.im, aLower.im)};
                    bLower = {Select(laneZero, bUnit.re, bLower.re), Select(laneZero, bUnit.im, bLower.im)};
                    aUpper = {Select(laneZero, aTurn.re, aUpper.re), Select(laneZero, aTurn.im, aUpper.im)};
                    bUpper = {Select(laneZero, bTurn.re, bUpper.re), Select(laneZero, bTurn.im, bUpper.im)};
                } else {
                    Update(aLower, bLower, Twiddled(bLower, c, s));
                    Update(aUpper, bUpper, TwiddledQuarterTurn(bUpper, c, s));
                }
                StoreTo(re + lowerA, aLower.re);
                StoreTo(im + lowerA, aLower.im);
                StoreTo(re + lowerB, bLower.re);
                StoreTo(im + lowerB, bLower.im);
                StoreTo(re + upperA, aUpper.re);
                StoreTo(im + upperA, aUpper.im);
                StoreTo(re + upperB, bUpper.re);
                StoreTo(im + upperB, bUpper.im);
            }
        }
        offset += half;
    }
}

// The split into the spectrum of the real input, eight pairs (k, n - k) at a time, written
// interleaved into samples; the power of each bin comes from the same registers.
void Split(FftPlan& plan, std::int16_t* samples, std::int32_t* power) noexcept {
    const unsigned n = plan.length / 2u;
    const unsigned quarter = n / 2;
    const std::int16_t* re = plan.re.get();
    const std::int16_t* im = plan.im.get();
    for (unsigned k = 1; k <= quarter; k += 8) {
        const unsigned mirror = n - k - 7;
        ComplexVec a{Load(re + k), Load(im + k)};
        ComplexVec b{Reverse(Load(re + mirror)), Reverse(Load(im + mirror))};
        const Vec c = Load(plan.splitCos.get() + k);
        const Vec s = Load(plan.splitSin.get() + k);

        const Vec h1 = Half(Sub(b.re, a.re));
        const Vec e1 = Half(Add(a.re, h1));
        const Vec h2 = Half(Sub(b.im, a.im));
        const Vec g = Add(a.im, h2);
        const Vec e2 = Half(h2);
        const Vec p = Mul(h1, s);
        const Vec q = Mul(g, c);
        const Vec v = Add(Mul(g, s), Mul(h1, c));
        const Vec aRe = Add(Sub(e1, p), q);
        const Vec aIm = Sub(v, e2);
        const Vec bRe = Reverse(Sub(Add(e1, p), q));
        const Vec bIm = Reverse(Add(v, e2));

        const Vec aLow = _mm_unpacklo_epi16(aRe, aIm);
        const Vec aHigh = _mm_unpackhi_epi16(aRe, aIm);
        const Vec bLow = _mm_unpacklo_epi16(bRe, bIm);
        const Vec bHigh = _mm_unpackhi_epi16(bRe, bIm);
        StoreTo(samples + 2 * k, aLow);
        StoreTo(samples + 2 * k + 8, aHigh);
        StoreTo(samples + 2 * mirror, bLow);
        StoreTo(samples + 2 * mirror + 8, bHigh);
        if (power != nullptr) {
            _mm_storeu_si128(reinterpret_cast<Vec*>(power + k), _mm_madd_epi16(aLow, aLow));
            _mm_storeu_si128(reinterpret_cast<Vec*>(power + k + 4), _mm_madd_epi16(aHigh, aHigh));
            _mm_storeu_si128(reinterpret_cast<Vec*>(power + mirror), _mm_madd_epi16(bLow, bLow));
            _mm_storeu_si128(reinterpret_cast<Vec*>(power + mirror + 4), _mm_madd_epi16(bHigh, bHigh));
        }
    }

    // The middle bin pairs with itself and is only halved; the last lane above wrote it from
    // the pair formula, so it is put right here.
    const std::int16_t middleRe = Half16(re[quarter]);
    const std::int16_t middleIm = Half16(im[quarter]);
    samples[2 * quarter] = middleRe;
    samples[2 * quarter + 1] = middleIm;
    const std::int16_t sum = Half16(Add16(re[0], im[0]));
    samples[0] = sum;
    samples[1] = Sub16(re[0], sum);
    if (power != nullptr) {
        samples[1] = 0;
        power[quarter] = PowerOf(middleRe, middleIm);
        power[0] = PowerOf(sum, 0);
    }
}

}  // namespace

void VectorTransform(FftPlan& plan, std::int16_t* samples, const std::int16_t* window, std::int32_t* power) noexcept {
    if (window != nullptr) {
        FirstFourPasses<true>(plan, samples, window);
    } else {
        FirstFourPasses<false>(plan, samples, nullptr);
    }
    LaterPasses(plan);
    Split(plan, samples, power);
}

#else

void VectorTransform(FftPlan& /*plan*/, std::int16_t* /*samples*/, const std::int16_t* /*window*/,
                     std::int32_t* /*power*/) noexcept {}

#endif

}  // namespace analysis
