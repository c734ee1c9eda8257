#pragma once

#include <array>
#include <cstdint>

#include "analysis/AnalysisFrame.h"

namespace analysis {

// The peaks of a power spectrum that a harmonic series is held against: every bin above both
// neighbours (or equal to the one above) whose power exceeds a thousandth of the strongest bin's.
// Thirty decibels down takes in the partials that matter to the ear and leaves out the 8-bit
// converter's noise.
struct SpectralPeaks {
    static constexpr std::size_t kCapacity = 256;
    std::array<std::uint16_t, kCapacity> bins{};  // 0-based, ascending
    std::array<std::int32_t, kCapacity> powers{};
    std::uint16_t count = 0;
    std::int32_t strongestPower = 0;
};

void findSpectralPeaks(const std::int32_t* power, unsigned bins, SpectralPeaks& peaks) noexcept;

// A period read from the time domain may span several periods of a high note: its integer lags
// are too coarse to show a dip at a period of two or three samples, but they do at a multiple.
// The spectrum tells: gives the largest m <= maxFactor such that every peak from 3/4 of the
// fundamental up that is stronger than 1/floor of the strongest lies at a multiple of m times
// the fundamental (relative tolerance, at least a bin), else 1. A missing or weak fundamental
// keeps m = 1 as long as a partial that is not a multiple of 2 (3, 5, ...) is there, which is
// what sets a real low note apart from a higher one.
[[nodiscard]] unsigned subharmonicFactor(const SpectralPeaks& peaks, double fundamentalBins, double tolerance,
                                         unsigned maxFactor, std::int64_t floor) noexcept;

// The fundamental in 0-based bins from its harmonics 1..8: each harmonic's strongest peak
// within half a semitone (at least 1.5 bins) of n times the estimate, refined between bins from
// the complex spectrum and divided by n, the mean weighted by the peaks' powers. Harmonics are
// taken below the last bin but one only; gives the estimate itself when none is found.
[[nodiscard]] double refineFromHarmonics(const AnalysisFrame& frame, const SpectralPeaks& peaks, unsigned bins,
                                         double fundamentalBins, double interpolationFactor) noexcept;

}  // namespace analysis
