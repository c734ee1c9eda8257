#include "analysis/Fft.h"

#include <utility>

#include "analysis/Butterflies.h"
#include "analysis/CosineTable.h"

namespace analysis {

namespace {

Complex16 Load(const std::int16_t* z, unsigned m) noexcept { return {z[2 * m], z[2 * m + 1]}; }

void store(std::int16_t* z, unsigned m, Complex16 value) noexcept {
    z[2 * m] = value.re;
    z[2 * m + 1] = value.im;
}

void bitReversal(std::int16_t* z, unsigned n) noexcept {
    for (unsigned m = 0, r = 0; m < n; ++m) {
        if (m < r) {
            std::swap(z[2 * m], z[2 * r]);
            std::swap(z[2 * m + 1], z[2 * r + 1]);
        }
        // Advance r as m's bit reverse: add one from the top bit down.
        unsigned bit = n >> 1;
        while (bit != 0 && (r & bit) != 0) {
            r ^= bit;
            bit >>= 1;
        }
        r |= bit;
    }
}

void butterfly(Complex16& a, Complex16& b, unsigned span, unsigned k, unsigned length,
               const std::int16_t* cosTable) noexcept {
    if (k == 0) {
        butterflyUnit(a, b);
    } else if (2 * k == span) {
        butterflyJ(a, b);
    } else if (span == 4) {
        if (k == 1) {
            butterflyEighth(a, b);
        } else {
            butterflyThreeEighths(a, b);
        }
    } else {
        const bool upper = 2 * k > span;
        const unsigned m = upper ? k - span / 2 : k;
        const unsigned i = length / (2 * span) * m;
        const std::int16_t c = cosineEntry(cosTable, i);
        const std::int16_t s = cosineEntry(cosTable, length / 4 - i);
        if (upper) {
            butterflyTwiddleJ(a, b, c, s);
        } else {
            butterflyTwiddle(a, b, c, s);
        }
    }
}

}  // namespace

void realFftReference(std::int16_t* samples, std::uint16_t length, const std::int16_t* cosTable) noexcept {
    const unsigned n = length / 2u;
    std::int16_t* z = samples;
    bitReversal(z, n);

    for (unsigned span = 1; span < n; span *= 2) {
        for (unsigned group = 0; group < n; group += 2 * span) {
            for (unsigned k = 0; k < span; ++k) {
                Complex16 a = Load(z, group + k);
                Complex16 b = Load(z, group + k + span);
                butterfly(a, b, span, k, length, cosTable);
                store(z, group + k, a);
                store(z, group + k + span, b);
            }
        }
    }

    const unsigned quarter = length / 4u;
    for (unsigned k = 1; k < n / 2; ++k) {
        Complex16 a = Load(z, k);
        Complex16 b = Load(z, n - k);
        splitPair(a, b, cosineEntry(cosTable, k), cosineEntry(cosTable, quarter - k));
        store(z, k, a);
        store(z, n - k, b);
    }
    const Complex16 middle = Load(z, n / 2);
    store(z, n / 2, {half16(middle.re), half16(middle.im)});
    const Complex16 first = Load(z, 0);
    const std::int16_t sum = half16(add16(first.re, first.im));
    store(z, 0, {sum, sub16(first.re, sum)});
}

void RealFft(AnalysisFrame& frame) noexcept {
    if (frame.fftPlan.vectorised) {
        vectorTransform(frame.fftPlan, frame.samples.get(), nullptr, nullptr);
    } else {
        realFftReference(frame.samples.get(), frame.length, frame.cosTable.get());
    }
}

}  // namespace analysis
