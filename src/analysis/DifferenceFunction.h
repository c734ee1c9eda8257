#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace analysis {

// How unlike a block is to itself one lag later, for every lag up to a limit (the difference
// function of the YIN method):
//
//     d(lag) = sum over t < window of (x[t] - x[t + lag])^2,   window = length - maxLag,
//
// and its cumulative-mean-normalised form d'(lag) = d(lag) * lag / (d(1) + ... + d(lag)),
// d'(0) = 1. A periodic block has d' near 0 at its period and its multiples; noise stays near 1.
// The sums are exact integers (the samples are first scaled to at most 512 in magnitude so
// that every dot product fits 32 bits), so the result has the same bits on every machine and
// on the SSE2 and the plain path.
class DifferenceFunction {
public:
    explicit DifferenceFunction(std::uint16_t length);

    // Fills both forms for lags 0..maxLag (maxLag at most length / 2; more is taken as that).
    void compute(std::span<const std::int16_t> block, unsigned maxLag) noexcept;

    [[nodiscard]] unsigned maxLag() const noexcept { return maxLag_; }
    [[nodiscard]] std::int64_t difference(unsigned lag) const noexcept { return difference_[lag]; }
    [[nodiscard]] double normalised(unsigned lag) const noexcept { return normalised_[lag]; }
    // d(lag) / (energy of the first window + energy of the lagged one), 1 minus McLeod's
    // normalised square difference: 0 for a lagged copy, about 1 for unrelated windows, and 1
    // when either window is silent. Unlike d' it does not dip where a silent window meets a
    // little sound.
    [[nodiscard]] double balanced(unsigned lag) const noexcept;

private:
    std::vector<std::int16_t> scaled_;
    std::vector<std::int64_t> squareSums_;  // entry t: x[0]^2 + ... + x[t-1]^2
    std::vector<std::int64_t> difference_;
    std::vector<double> normalised_;
    unsigned maxLag_ = 0;
    unsigned window_ = 0;
};

// Sum of a[i] * b[i] for i < count, exact when every |a[i]|, |b[i]| <= 512 and count <= 4096.
[[nodiscard]] std::int32_t dotProduct(const std::int16_t* a, const std::int16_t* b, unsigned count) noexcept;

// The four dot products of a with b, b + 1, b + 2 and b + 3 (each over count values), under the
// same bound: one pass over a serves four lags.
void dotProducts4(const std::int16_t* a, const std::int16_t* b, unsigned count, std::int32_t* sums) noexcept;

}  // namespace analysis
