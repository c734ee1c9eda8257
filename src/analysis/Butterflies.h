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
inline void ButterflyUnit(Complex16& a, Complex16& b) noexcept {
    const std::int16_t dRe = Half16(Sub16(a.re, b.re));
    const std::int16_t dIm = Half16(Sub16(a.im, b.im));
    a = {Add16(b.re, dRe), Add16(b.im, dIm)};
    b = {dRe, dIm};
}

// W = +j.
inline void ButterflyJ(Complex16& a, Complex16& b) noexcept {
    const std::int16_t d1 = Half16(Sub16(a.re, b.im));
    const std::int16_t d2 = Half16(Sub16(a.im, b.re));
    const Complex16 upper{d1, Add16(b.re, d2)};
    const Complex16 lower{Add16(b.im, d1), d2};
    a = upper;
    b = lower;
}

// The update shared by every twiddle other than 1 and +j; t is W*b/2 already.
inline void ButterflyUpdate(Complex16& a, Complex16& b, Complex16 t) noexcept {
    const std::int16_t halfRe = Half16(a.re);
    const std::int16_t halfIm = Half16(a.im);
    a = {Add16(halfRe, t.re), Add16(halfIm, t.im)};
    b = {Sub16(halfRe, t.re), Sub16(halfIm, t.im)};
}

// W = c(1 + j), c = cos(pi/4).
inline void ButterflyEighth(Complex16& a, Complex16& b) noexcept {
    const std::int16_t p = MulHigh(b.re, kCosQuarterPi);
    const std::int16_t q = MulHigh(b.im, kCosQuarterPi);
    ButterflyUpdate(a, b, {Sub16(p, q), Add16(p, q)});
}

// W = c(-1 + j).
inline void ButterflyThreeEighths(Complex16& a, Complex16& b) noexcept {
    const std::int16_t p = MulHigh(b.re, kCosQuarterPi);
    const std::int16_t q = MulHigh(b.im, kCosQuarterPi);
    ButterflyUpdate(a, b, {Neg16(Add16(p, q)), Sub16(p, q)});
}

// W = C + jS, both Q15 from the cosine table.
inline void ButterflyTwiddle(Complex16& a, Complex16& b, std::int16_t c, std::int16_t s) noexcept {
    const Complex16 t{Sub16(MulHigh(b.re, c), MulHigh(b.im, s)), Add16(MulHigh(b.re, s), MulHigh(b.im, c))};
    ButterflyUpdate(a, b, t);
}

// W = j(C + jS): the same twiddle a quarter turn on, for the upper half of a group.
inline void ButterflyTwiddleJ(Complex16& a, Complex16& b, std::int16_t c, std::int16_t s) noexcept {
    const Complex16 t{Neg16(Add16(MulHigh(b.re, s), MulHigh(b.im, c))), Sub16(MulHigh(b.re, c), MulHigh(b.im, s))};
    ButterflyUpdate(a, b, t);
}

// One pair of the split of an n-point complex spectrum into the spectrum of 2n real values:
// a is z[k], b is z[n - k], c and s the cosine and sine of 2*pi*k/N.
inline void SplitPair(Complex16& a, Complex16& b, std::int16_t c, std::int16_t s) noexcept {
    const std::int16_t h1 = Half16(Sub16(b.re, a.re));
    const std::int16_t e1 = Half16(Add16(a.re, h1));
    const std::int16_t h2 = Half16(Sub16(b.im, a.im));
    const std::int16_t g = Add16(a.im, h2);
    const std::int16_t e2 = Half16(h2);
    const std::int16_t p = MulHigh(h1, s);
    const std::int16_t q = MulHigh(g, c);
    const std::int16_t v = Add16(MulHigh(g, s), MulHigh(h1, c));
    a = {Add16(Sub16(e1, p), q), Sub16(v, e2)};
    b = {Sub16(Add16(e1, p), q), Add16(v, e2)};
}

}  // namespace analysis
