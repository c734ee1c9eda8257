#pragma once

#include <cstdint>
#include <string>

#include "analysis/AnalysisFrame.h"
#include "analysis/NoteTable.h"
#include "analysis/PitchResult.h"

namespace analysis {

// 1.5 / (1 - 1 / (1.219e-7 * N^2 + 575.3036)): the factor that turns the Hann-window bin
// ratio into a fraction of a bin; about 1.5026113 for N = 1024.
[[nodiscard]] double InterpolationFactor(std::uint16_t length) noexcept;

// The peak's position in 0-based bins, refined between bins from the complex spectrum in the
// frame's samples; bin is 1-based. Every degenerate case falls back to the whole bin.
[[nodiscard]] double InterpolatePeak(const AnalysisFrame& frame, std::uint16_t bin,
                                     double interpolationFactor) noexcept;

// The frequency as the read-out shows it: two decimals, blanks in front up to 7 characters.
[[nodiscard]] std::string frequencyText(double frequency);

// What the estimate takes from start-up: the accepted note range and the two factors.
struct PitchSettings {
    std::int16_t lowNote = 10;
    std::int16_t highNote = 97;
    double smoothingFactor = 0.0;  // weight of the previous deviation, 0 <= value < 1
    double interpolationFactor = 1.5026113;
};

// The start of every estimate: no frequency, no note, and the candidate peaks of the frame's
// power spectrum over `bins` bins (at most length/2) that are stronger than a 32nd of the
// strongest one, with the strongest itself.
void findCandidates(const AnalysisFrame& frame, std::uint16_t bins, PitchResult& result);

// Fills the result for a fundamental found at `frequency` Hz: the nearest note and its
// deviation, smoothed with the previous one (which it updates), the tolerance and the read-out
// text when there is a note. Both estimators end this way.
void nameFrequency(const NoteTable& table, const PitchSettings& settings, double frequency, double& prevCents,
                   PitchResult& result);

// Finds the fundamental of each analysed block (the lowest peak stronger than 1/32 of the
// strongest), names its note and smooths the deviation from block to block. The previous
// deviation is the one value it carries between blocks.
class PitchEstimator {
public:
    PitchEstimator(const NoteTable& table, const PitchSettings& settings) noexcept;

    // Fills result from the frame's power spectrum and complex spectrum; bins is the number of
    // power values to scan (length/2; more is taken as length/2).
    void EstimatePitch(const AnalysisFrame& frame, double rate, std::uint16_t bins, PitchResult& result);

    [[nodiscard]] double prevCents() const noexcept { return prevCents_; }

private:
    NoteTable table_;
    PitchSettings settings_;
    double prevCents_ = 0.0;
};

}  // namespace analysis
