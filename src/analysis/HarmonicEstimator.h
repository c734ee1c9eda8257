#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "analysis/AnalysisFrame.h"
#include "analysis/DifferenceFunction.h"
#include "analysis/HarmonicSeries.h"
#include "analysis/NoteTable.h"
#include "analysis/PitchEstimator.h"
#include "analysis/PitchResult.h"

namespace analysis {

// Names the pitch of a block from its period rather than from its lowest strong peak, so that a
// note whose fundamental is weak or missing (a low string, whose lowest strong peak is often
// its second or third harmonic) is read at its own octave:
//
// 1. the period: the first clear dip of the block's normalised difference function (YIN), from
//    the normalised samples kept before the transform;
// 2. the octave check: when every spectral peak lies at a multiple of two or more times that
//    fundamental, the dip spanned several periods of a high note, and the fundamental is
//    multiplied up;
// 3. the frequency: from the harmonics' peaks in the complex spectrum (for fundamentals at least
//    8 bins up, about 80 Hz), or from the parabola through the dip for the lowest notes, whose
//    peaks the bins cannot part cleanly.
//
// A block that is not clearly periodic (noise, the onset of a note after silence, a tail sunk in
// noise) gets no note and is out of range, rather than a confident wrong one. Cents are smoothed
// as the original rule smooths them, with a previous deviation of its own.
class HarmonicEstimator {
public:
    HarmonicEstimator(const NoteTable& table, const PitchSettings& settings, std::uint16_t length);

    // Keeps a copy of the normalised block; the frame cycle hands it over before the transform
    // turns the frame's samples into the spectrum.
    void keepBlock(std::span<const std::int16_t> block) noexcept;

    // Fills result from the kept block and the frame's power and complex spectrum, as
    // PitchEstimator::EstimatePitch does.
    void EstimatePitch(const AnalysisFrame& frame, double rate, std::uint16_t bins, PitchResult& result);

    [[nodiscard]] double prevCents() const noexcept { return prevCents_; }

    // The chosen dip shallower than this (its depth above it): the block is not periodic enough
    // to name.
    static constexpr double kLargestAperiodicity = 0.35;
    // The balanced difference at that dip above this: the block is not steady (part silence).
    // Looser than the dip's own limit, since at a period of a few samples the whole lag can lie
    // a good way from the true bottom.
    static constexpr double kLargestImbalance = 0.5;
    // The first dip below this is the period.
    static constexpr double kDipThreshold = 0.15;

private:
    // The fundamental in 0-based bins, or 0 when the block has no clear period.
    double fundamentalBin(const AnalysisFrame& frame, double rate, unsigned bins);

    NoteTable table_;
    PitchSettings settings_;
    std::vector<std::int16_t> block_;
    DifferenceFunction difference_;
    SpectralPeaks peaks_;
    double prevCents_ = 0.0;
};

}  // namespace analysis
