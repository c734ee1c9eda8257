#include "analysis/HarmonicEstimator.h"

#include <algorithm>
#include <cmath>

#include "analysis/FixedPoint.h"
#include "analysis/PeakScan.h"
#include "analysis/PeriodChoice.h"

namespace analysis {

namespace {

// A semitone, as a frequency ratio: the lag range reaches a semitone beyond the accepted notes,
// so that a note at either edge still has a dip with neighbours.
constexpr double kSemitone = 1.0594630943592953;
// Below this many bins the fundamental's peak is bent by its own mirror image below 0 Hz and
// by its harmonics' overlapping main lobes (a pure 55 Hz tone reads 0.5 cents flat from its
// bin), and the period's parabola is the better measure: within 0.1 cent down to 27.5 Hz.
constexpr double kSpectralFundamental = 8.0;
// Relative tolerance of the octave check beyond the lag's own uncertainty.
constexpr double kFactorTolerance = 0.03;
constexpr unsigned kLargestFactor = 16;
// How far the harmonics' estimate may lie from the period's: a relative part, and a part of a
// lag, what the parabola through the dip can be off by at the shortest periods.
constexpr double kAgreement = 0.003;
constexpr double kAgreementLags = 0.2;
// Partials weaker than this fraction of the strongest do not keep a fundamental low: the
// original rule's 1/32, so that a faint sub-octave (some organ stops, a sample's noise) is
// ignored as it ignores it.
constexpr std::int64_t kFactorFloor = 32;

}  // namespace

HarmonicEstimator::HarmonicEstimator(const NoteTable& table, const PitchSettings& settings, std::uint16_t length)
    : table_(table), settings_(settings), block_(length), difference_(length) {}

void HarmonicEstimator::keepBlock(std::span<const std::int16_t> block) noexcept {
    const std::size_t count = std::min(block.size(), block_.size());
    std::copy_n(block.begin(), count, block_.begin());
    std::fill(block_.begin() + static_cast<std::ptrdiff_t>(count), block_.end(), std::int16_t{0});
}

double HarmonicEstimator::fundamentalBin(const AnalysisFrame& frame, double rate, unsigned bins) {
    const double length = frame.length;
    const int lowNote = std::clamp<int>(settings_.lowNote, 1, kNoteCount);
    const int highNote = std::clamp<int>(settings_.highNote, 1, kNoteCount);
    const double lowest = table_[lowNote] / kSemitone;
    const double highest = table_[highNote] * kSemitone;
    const auto maxLag = static_cast<unsigned>(rate / lowest) + 2;
    const unsigned minLag = std::max(2u, static_cast<unsigned>(rate / highest));

    difference_.compute(block_, maxLag);
    const PeriodChoice choice = choosePeriod(difference_, minLag, kDipThreshold);
    // d' compares a lag with the lags before it; where the block starts in silence that can dip
    // at the lag at which the lagged window first meets the note. The balanced form does not.
    if (choice.lag == 0 || !(choice.aperiodicity <= kLargestAperiodicity) ||
        !(difference_.balanced(choice.lag) <= kLargestImbalance)) {
        return 0.0;
    }

    const double periodBins = length / choice.period;
    findSpectralPeaks(frame.power.get(), bins, peaks_);
    const double highestBins = highest * length / rate;
    const auto factorRoom = static_cast<unsigned>(highestBins / periodBins);
    const unsigned maxFactor = std::clamp(factorRoom, 1u, kLargestFactor);
    // Half a lag either way is what the parabola may still be off by at the shortest lags.
    const double tolerance = kFactorTolerance + 0.5 / choice.period;
    const unsigned factor = subharmonicFactor(peaks_, periodBins, tolerance, maxFactor, kFactorFloor);
    const double fundamental = factor * periodBins;
    if (fundamental < kSpectralFundamental) {
        return fundamental;
    }
    const double refined = refineFromHarmonics(frame, peaks_, bins, fundamental, settings_.interpolationFactor);
    // The harmonics sharpen the period's estimate. Where they disagree with it by more than the
    // parabola can be off, the peaks are not what a steady harmonic tone makes (a note ending
    // within the block smears them; a piano's partials are stretched) and the period, which
    // every partial shapes, is the better reading.
    const double agreement = kAgreement + kAgreementLags / choice.period;
    return std::fabs(refined - fundamental) <= agreement * fundamental ? refined : fundamental;
}

void HarmonicEstimator::EstimatePitch(const AnalysisFrame& frame, double rate, std::uint16_t bins,
                                      PitchResult& result) {
    // The working fields mean what they mean for the original rule, for whoever shows them.
    findCandidates(frame, bins, result);
    bins = static_cast<std::uint16_t>(std::min<unsigned>(bins, frame.length / 2u));

    const double fundamental = fundamentalBin(frame, rate, bins);
    if (fundamental > 0.0) nameFrequency(table_, settings_, fundamental * rate / frame.length, prevCents_, result);
    result.outOfRange = result.note <= settings_.lowNote || result.note > settings_.highNote;
}

}  // namespace analysis
