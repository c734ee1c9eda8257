#include "analysis/HarmonicSeries.h"

#include <algorithm>
#include <cmath>

#include "analysis/PitchEstimator.h"

namespace analysis {

namespace {

constexpr std::int64_t kPeakFloor = 1000;  // peaks are kept above strongest / kPeakFloor
constexpr unsigned kHighestHarmonic = 8;
constexpr double kHalfSemitone = 0.0293;  // 2^(1/24) - 1

bool isPeak(const std::int32_t* power, unsigned bin) noexcept {
    return power[bin] > power[bin - 1] && power[bin] >= power[bin + 1];
}

}  // namespace

void findSpectralPeaks(const std::int32_t* power, unsigned bins, SpectralPeaks& peaks) noexcept {
    peaks.count = 0;
    peaks.strongestPower = 0;
    for (unsigned bin = 0; bin < bins; ++bin) {
        peaks.strongestPower = std::max(peaks.strongestPower, power[bin]);
    }
    const std::int64_t strongest = peaks.strongestPower;
    for (unsigned bin = 1; bin + 1 < bins && peaks.count < SpectralPeaks::kCapacity; ++bin) {
        if (isPeak(power, bin) && std::int64_t{power[bin]} * kPeakFloor > strongest) {
            peaks.bins[peaks.count] = static_cast<std::uint16_t>(bin);
            peaks.powers[peaks.count++] = power[bin];
        }
    }
}

unsigned subharmonicFactor(const SpectralPeaks& peaks, double fundamentalBins, double tolerance, unsigned maxFactor,
                           std::int64_t floor) noexcept {
    for (unsigned m = maxFactor; m >= 2; --m) {
        const double spacing = m * fundamentalBins;
        bool explained = true;
        bool any = false;
        for (std::uint16_t i = 0; i < peaks.count && explained; ++i) {
            const double bin = peaks.bins[i];
            if (bin < 0.75 * fundamentalBins || peaks.powers[i] * floor <= peaks.strongestPower) {
                continue;
            }
            const double multiple = std::nearbyint(bin / spacing);
            const double allowed = std::max(1.0, tolerance * multiple * spacing);
            explained = multiple >= 1.0 && std::fabs(bin - multiple * spacing) <= allowed;
            any = true;
        }
        if (explained && any) {
            return m;
        }
    }
    return 1;
}

double refineFromHarmonics(const AnalysisFrame& frame, const SpectralPeaks& peaks, unsigned bins,
                           double fundamentalBins, double interpolationFactor) noexcept {
    const std::int32_t* power = frame.power.get();
    double weightedSum = 0.0;
    double weights = 0.0;
    for (unsigned n = 1; n <= kHighestHarmonic; ++n) {
        const double expected = n * fundamentalBins;
        const double reach = std::max(1.5, kHalfSemitone * expected);
        if (expected + reach + 2 >= bins) {
            break;
        }
        std::int32_t best = 0;
        std::uint16_t bestBin = 0;
        for (std::uint16_t i = 0; i < peaks.count; ++i) {
            const std::uint16_t bin = peaks.bins[i];
            if (std::fabs(bin - expected) <= reach && power[bin] > best) {
                best = power[bin];
                bestBin = bin;
            }
        }
        if (bestBin == 0) {
            continue;
        }
        const double position = InterpolatePeak(frame, static_cast<std::uint16_t>(bestBin + 1), interpolationFactor);
        weightedSum += best * (position / n);
        weights += best;
    }
    return weights > 0.0 ? weightedSum / weights : fundamentalBins;
}

}  // namespace analysis
