/*
 * Computes float log1p for whole batches, using two tables filled at construction with 1/c and log
 * c for each centre c. A batch call gives its groups of four to a vector loop, which writes a
 * float for each lane and marks the doubtful ones; a second pass replaces those with std::log1p's
 * result, and the remainder goes through the inline call. The marks live in left_, which even a
 * const batch call resizes and writes, so two threads must not run batches on one object at once.
 */
#include "host/outputs/FloatLog1p.h"

#include <cmath>
#include <cstring>

#include "host/outputs/AlsoAvx2.h"

namespace host {

namespace {

constexpr std::size_t kLanes = 4;
using Doubles = double __attribute__((vector_size(kLanes * sizeof(double))));
using Words = std::uint64_t __attribute__((vector_size(kLanes * sizeof(double))));
using Int32s = std::int32_t __attribute__((vector_size(kLanes * sizeof(std::int32_t))));
// A whole number below 2^52 as a double, exactly, by way of 2^52's bits.
constexpr std::uint64_t kTwo52Bits = 0x4330000000000000;
constexpr double kTwo52 = 4503599627370496.0;

// The inline one's operations lane by lane, in four lanes; a lane out of range or too near a
// boundary is left to `alone`, its lane set in `left`. Built for AVX2 too, where there is one.
KORAVEL_ALSO_AVX2 bool fourAtATime(const double* inverse, const double* logs, const double* x, float* out,
                                   std::size_t n, char* left, double smallest, double largest, int droppedBits,
                                   std::int32_t unsure, int steps) {
    bool any = false;
    for (std::size_t k = 0; k + kLanes <= n; k += kLanes, x += kLanes, out += kLanes, left += kLanes) {
        Doubles xs;
        std::memcpy(&xs, x, sizeof xs);
        const Doubles y = 1.0 + xs;
        const auto bits = reinterpret_cast<Words>(y);
        constexpr std::uint64_t kFraction = (std::uint64_t{1} << 52) - 1;
        // The exponent field, set into 2^52's fraction bits, becomes a double without an integer
        // conversion: x = 3 gives y = 4, field 1025, e = 2.
        const Doubles e = (reinterpret_cast<Doubles>((bits >> 52) | kTwo52Bits) - kTwo52) - 1023.0;
        const auto m = reinterpret_cast<Doubles>((bits & kFraction) | (std::uint64_t{1023} << 52));
        // Adding half a step before the shift rounds to the nearest centre: y = 1.5 gives 64. The
        // mask keeps i within 0..128 whatever x holds, so even a lane out of range reads inside
        // the tables.
        const Words i = ((bits & kFraction) + (std::uint64_t{1} << 44)) >> 45;
        Doubles inverses, centreLogs;
        for (std::size_t l = 0; l < kLanes; ++l) {
            inverses[l] = inverse[i[l]];
            centreLogs[l] = logs[i[l]];
        }
        const Doubles r = (m - (1.0 + (reinterpret_cast<Doubles>(i | kTwo52Bits) - kTwo52) / steps)) * inverses;
        const Doubles series =
            r * (1.0 + r * (-1.0 / 2.0 + r * (1.0 / 3.0 + r * (-1.0 / 4.0 + r * (1.0 / 5.0 + r * (-1.0 / 6.0))))));
        const Doubles result = e * std::numbers::ln2 + (centreLogs + series);
        const Int32s dropped =
            __builtin_convertvector(reinterpret_cast<Words>(result) & ((std::uint64_t{1} << droppedBits) - 1), Int32s);
        const Int32s fromHalf = dropped - (std::int32_t{1} << (droppedBits - 1));
        const Int32s near = (fromHalf <= unsure) & (fromHalf >= -unsure);
        // A NaN fails both comparisons, so it too is left to alone().
        const auto inRange = (xs >= smallest) & (xs <= largest);
        for (std::size_t l = 0; l < kLanes; ++l) {
            left[l] = static_cast<char>(near[l] != 0 || inRange[l] == 0);
            any = any || left[l] != 0;
            out[l] = static_cast<float>(result[l]);
        }
    }
    return any;
}

}  // namespace

FloatLog1p::FloatLog1p() {
    // Entry kSteps, centre 2, is needed too: an m just below 2 rounds up to it.
    for (int i = 0; i <= kSteps; ++i) {
        const double centre = 1.0 + static_cast<double>(i) / kSteps;
        inverse_[static_cast<std::size_t>(i)] = 1.0 / centre;
        log_[static_cast<std::size_t>(i)] = std::log(centre);
    }
}

float FloatLog1p::alone(double x) { return x == 0.0 ? 0.0f : static_cast<float>(std::log1p(x)); }

void FloatLog1p::operator()(const double* x, float* out, std::size_t n) const {
    const std::size_t whole = n - n % kLanes;
    left_.resize(whole);
    if (fourAtATime(inverse_.data(), log_.data(), x, out, whole, left_.data(), kSmallest, kLargest, kDroppedBits,
                    static_cast<std::int32_t>(kUnsure), kSteps))
        for (std::size_t k = 0; k < whole; ++k)
            if (left_[k] != 0) out[k] = alone(x[k]);
    for (std::size_t k = whole; k < n; ++k) out[k] = (*this)(x[k]);
}

}  // namespace host
