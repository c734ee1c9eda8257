#pragma once

#include <cstdint>

#include "analysis/FixedPoint.h"

namespace analysis {

// The integer forms of one radix-2 butterfly, a' = (a + W*b) / 2 and b' = (a - W*b) / 2, for
// the twiddles the transform meets. Each form fixes its own rounding, so a given twiddle must
// always be applied with the same form for the spectrum to come out bit for bit the same.

struct Complex16 {
    std::int16_t re;
    std::int16_t im;
};

// cos(pi/4) in Q15.
inline constexpr std::int16_t kCosQuarterPi = 23170;

// W = 1: a' = floor((a + b) / 2), b' = floor((a - b) / 2).
inline void butterflyUnit(Complex16& a, Complex16& b) noexcept {
    const std::int16_t dRe = half16(sub16(a.re, b.re));
    const std::int16_t dIm = half16(sub16(a.im, b.im));
    a = {add16(b.re, dRe), add16(b.im, dIm)};
    b = {dRe, dIm};
}

// W = +j.
inline void butterflyJ(Complex16& a, Complex16& b) noexcept {
    const std::int16_t d1 = half16(sub16(a.re, b.im));
    const std::int16_t d2 = half16(sub16(a.im, b.re));
    const Complex16 upper{d1, add16(b.re, d2)};
    const Complex16 lower{add16(b.im, d1), d2};
    a = upper;
    b = lower;
}

// The update shared by every twiddle other than 1 and +j; t is W*b/2 already.
inline void butterflyUpdate(Complex16& a, Complex16& b, Complex16 t) noexcept {
    const std::int16_t halfRe = half16(a.re);
    const std::int16_t halfIm = half16(a.im);
    a = {add16(halfRe, t.re), add16(halfIm, t.im)};
    b = {sub16(halfRe, t.re), sub16(halfIm, t.im)};
}

// W = c(1 + j), c = cos(pi/4).
inline void butterflyEighth(Complex16& a, Complex16& b) noexcept {
    const std::int16_t p = mulHigh(b.re, kCosQuarterPi);
    const std::int16_t q = mulHigh(b.im, kCosQuarterPi);
    butterflyUpdate(a, b, {sub16(p, q), add16(p, q)});
}

// W = c(-1 + j).
inline void butterflyThreeEighths(Complex16& a, Complex16& b) noexcept {
    const std::int16_t p = mulHigh(b.re, kCosQuarterPi);
    const std::int16_t q = mulHigh(b.im, kCosQuarterPi);
    butterflyUpdate(a, b, {neg16(add16(p, q)), sub16(p, q)});
}

// W = C + jS, both Q15 from the cosine table.
inline void butterflyTwiddle(Complex16& a, Complex16& b, std::int16_t c, std::int16_t s) noexcept {
    const Complex16 t{sub16(mulHigh(b.re, c), mulHigh(b.im, s)), add16(mulHigh(b.re, s), mulHigh(b.im, c))};
    butterflyUpdate(a, b, t);
}

// W = j(C + jS): the same twiddle a quarter turn on, for the upper half of a group.
inline void butterflyTwiddleJ(Complex16& a, Complex16& b, std::int16_t c, std::int16_t s) noexcept {
    const Complex16 t{neg16(add16(mulHigh(b.re, s), mulHigh(b.im, c))), sub16(mulHigh(b.re, c), mulHigh(b.im, s))};
    butterflyUpdate(a, b, t);
}

// One pair of the split of an n-point complex spectrum into the spectrum of 2n real values:
// a is z[k], b is z[n - k], c and s the cosine and sine of 2*pi*k/N.
inline void splitPair(Complex16& a, Complex16& b, std::int16_t c, std::int16_t s) noexcept {
    const std::int16_t h1 = half16(sub16(b.re, a.re));
    const std::int16_t e1 = half16(add16(a.re, h1));
    const std::int16_t h2 = half16(sub16(b.im, a.im));
    const std::int16_t g = add16(a.im, h2);
    const std::int16_t e2 = half16(h2);
    const std::int16_t p = mulHigh(h1, s);
    const std::int16_t q = mulHigh(g, c);
    const std::int16_t v = add16(mulHigh(g, s), mulHigh(h1, c));
    a = {add16(sub16(e1, p), q), sub16(v, e2)};
    b = {sub16(add16(e1, p), q), add16(v, e2)};
}

}  // namespace analysis
