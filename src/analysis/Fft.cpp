#include "analysis/Fft.h"

#include <utility>

#include "analysis/Butterflies.h"
#include "analysis/CosineTable.h"

namespace analysis {

namespace {

Complex16 Load(const std::int16_t* z, unsigned m) noexcept { return {z[2 * m], z[2 * m + 1]}; }

void Store(std::int16_t* z, unsigned m, Complex16 value) noexcept {
    z[2 * m] = value.re;
    z[2 * m + 1] = value.im;
}

void BitReversal(std::int16_t* z, unsigned n) noexcept {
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

void Butterfly(Complex16& a, Complex16& b, unsigned span, unsigned k, unsigned length,
               const std::int16_t* cosTable) noexcept {
    if (k == 0) {
        ButterflyUnit(a, b);
    } else if (2 * k == span) {
        ButterflyJ(a, b);
    } else if (span == 4) {
        if (k == 1) {
            ButterflyEighth(a, b);
        } else {
            ButterflyThreeEighths(a, b);
        }
    } else {
        const bool upper = 2 * k > span;
        const unsigned m = upper ? k - span / 2 : k;
        const unsigned i = length / (2 * span) * m;
        const std::int16_t c = CosineEntry(cosTable, i);
        const std::int16_t s = CosineEntry(cosTable, length / 4 - i);
        if (upper) {
            ButterflyTwiddleJ(a, b, c, s);
        } else {
            ButterflyTwiddle(a, b, c, s);
        }
    }
}

}  // namespace

void RealFftReference(std::int16_t* samples, std::uint16_t length, const std::int16_t* cosTable) noexcept {
    const unsigned n = length / 2u;
    std::int16_t* z = samples;
    BitReversal(z, n);

    for (unsigned span = 1; span < n; span *= 2) {
        for (unsigned group = 0; group < n; group += 2 * span) {
            for (unsigned k = 0; k < span; ++k) {
                Complex16 a = Load(z, group + k);
                Complex16 b = Load(z, group + k + span);
                Butterfly(a, b, span, k, length, cosTable);
                Store(z, group + k, a);
                Store(z, group + k + span, b);
            }
        }
    }

    const unsigned quarter = length / 4u;
    for (unsigned k = 1; k < n / 2; ++k) {
        Complex16 a = Load(z, k);
        Complex16 b = Load(z, n - k);
        SplitPair(a, b, CosineEntry(cosTable, k), CosineEntry(cosTable, quarter - k));
        Store(z, k, a);
        Store(z, n - k, b);
    }
    const Complex16 middle = Load(z, n / 2);
    Store(z, n / 2, {Half16(middle.re), Half16(middle.im)});
    const Complex16 first = Load(z, 0);
    const std::int16_t sum = Half16(Add16(first.re, first.im));
    Store(z, 0, {sum, Sub16(first.re, sum)});
}

void RealFft(AnalysisFrame& frame) noexcept {
    if (frame.fftPlan.vectorised) {
        VectorTransform(frame.fftPlan, frame.samples.get(), nullptr, nullptr);
    } else {
        RealFftReference(frame.samples.get(), frame.length, frame.cosTable.get());
    }
}

}  // namespace analysis
