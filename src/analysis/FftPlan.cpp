#include "analysis/FftPlan.h"

#include <new>

#include "analysis/CosineTable.h"

namespace analysis {

namespace {

template <typename T>
std::unique_ptr<T[]> allocateArray(std::size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

unsigned bitReverse(unsigned value, unsigned bits) noexcept {
    unsigned reversed = 0;
    for (unsigned i = 0; i < bits; ++i) {
        reversed = (reversed << 1) | ((value >> i) & 1u);
    }
    return reversed;
}

}  // namespace

bool vectorTransformAvailable() noexcept {
#if defined(__SSE2__)
    return true;
#else
    return false;
#endif
}

bool buildFftPlan(FftPlan& plan, std::uint16_t length, const std::int16_t* cosTable) {
    plan = FftPlan{};
    plan.length = length;
    if (!vectorTransformAvailable() || length < kVectorMinLength) {
        return true;
    }
    const unsigned n = length / 2u;  // complex points
    const unsigned quarter = length / 4u;
    unsigned bits = 0;
    while ((1u << bits) < n) {
        ++bits;
    }
    unsigned passValues = 0;
    for (unsigned span = 16; span < n; span *= 2) {
        passValues += span / 2;
    }

    plan.groupStart = allocateArray<std::uint16_t>(n / 16);
    plan.re = allocateArray<std::int16_t>(n);
    plan.im = allocateArray<std::int16_t>(n);
    plan.passCos = allocateArray<std::int16_t>(passValues);
    plan.passSin = allocateArray<std::int16_t>(passValues);
    plan.splitCos = allocateArray<std::int16_t>(quarter + 1);
    plan.splitSin = allocateArray<std::int16_t>(quarter + 1);
    if (!plan.groupStart || !plan.re || !plan.im || !plan.passCos || !plan.passSin || !plan.splitCos ||
        !plan.splitSin) {
        plan = FftPlan{};
        return false;
    }

    // After bit reversal, group G of 16 points (natural positions 16G..16G+15) holds the
    // inputs g + (n/16) * rev4(j), j = 0..15, where g is G with its bits reversed. The
    // transform reads eight groups with consecutive g side by side and writes group g's
    // result to its natural position.
    for (unsigned g = 0; g < n / 16; ++g) {
        plan.groupStart[g] = static_cast<std::uint16_t>(16 * bitReverse(g, bits - 4));
    }

    // Twiddle m of the span-8 pass is cosine-table entry N*m/16.
    for (unsigned m = 1; m < 4; ++m) {
        const unsigned i = length / 16u * m;
        plan.span8Cos[m] = cosineEntry(cosTable, i);
        plan.span8Sin[m] = cosineEntry(cosTable, quarter - i);
    }

    // Span S >= 16: twiddle m = 1..S/2 - 1 is entry N*m/(2S); slot m = 0 belongs to the
    // butterflies with W = 1 and W = +j, which do not read it.
    unsigned offset = 0;
    for (unsigned span = 16; span < n; span *= 2) {
        plan.passCos[offset] = 32767;
        plan.passSin[offset] = 0;
        for (unsigned m = 1; m < span / 2; ++m) {
            const unsigned i = length / (2u * span) * m;
            plan.passCos[offset + m] = cosineEntry(cosTable, i);
            plan.passSin[offset + m] = cosineEntry(cosTable, quarter - i);
        }
        offset += span / 2;
    }

    // Split twiddles for k = 1..N/4; k = 0 and k = N/4 are finished separately.
    plan.splitCos[0] = 32767;
    plan.splitSin[0] = 0;
    for (unsigned k = 1; k < quarter; ++k) {
        plan.splitCos[k] = cosineEntry(cosTable, k);
        plan.splitSin[k] = cosineEntry(cosTable, quarter - k);
    }
    plan.splitCos[quarter] = 0;
    plan.splitSin[quarter] = 32767;

    plan.vectorised = true;
    return true;
}

}  // namespace analysis
