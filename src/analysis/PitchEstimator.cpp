#include "analysis/PitchEstimator.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "analysis/FixedPoint.h"

namespace analysis {

double InterpolationFactor(std::uint16_t length) noexcept
{
    const auto lengthSquared = static_cast<double>(static_cast<std::uint32_t>(length) * length);
    return 1.5 / (1.0 - 1.0 / (1.219e-7 * lengthSquared + 575.3036));
}

double InterpolatePeak(const AnalysisFrame& frame, std::uint16_t bin, double interpolationFactor) noexcept
{
    const int m = bin - 1;
    // Bins 1 and 2 have no proper neighbour below; the last bin none above.
    if (bin <= 2 || m + 1 >= frame.length / 2) {
        return m;
    }
    const std::int16_t* z = frame.samples.get();
    const double a = z[2 * (m - 1)];
    const double b = z[2 * (m - 1) + 1];
    const double c = z[2 * m];
    const double d = z[2 * m + 1];
    const double e = z[2 * (m + 1)];
    const double f = z[2 * (m + 1) + 1];
    const double magnitude = c * c + d * d;
    if (magnitude == 0.0) {
        return m;
    }
    const double below = (a * c + b * d) / magnitude;
    const double above = (e * c + f * d) / magnitude;
    if (below == 1.0 || above == 1.0) {
        return m;
    }
    const double delta = (below / (1.0 - below) - above / (1.0 - above)) * interpolationFactor;
    if (!(std::fabs(delta) < 1.0)) {
        return m;
    }
    return m + delta;
}

std::string FrequencyText(double frequency)
{
    char text[400];
    std::snprintf(text, sizeof text, "%4.2f", frequency);
    std::string result(text);
    if (result.size() < 7) {
        result.insert(0, 7 - result.size(), ' ');
    }
    return result;
}

PitchEstimator::PitchEstimator(const NoteTable& table, const PitchSettings& settings) noexcept
    : table_(table), settings_(settings)
{
}

void PitchEstimator::EstimatePitch(const AnalysisFrame& frame, double rate, std::uint16_t bins, PitchResult& result)
{
    result.candidateCount = 0;
    result.strongestBin = 1;
    result.strongestPower = 1.0;
    result.frequency = 0.0;
    result.note = 0;
    result.cents = 0;
    result.tolerance = 1;
    result.frequencyText.assign(kNoFrequencyText);

    // Never scan past the spectrum the frame holds.
    bins = static_cast<std::uint16_t>(std::min<unsigned>(bins, frame.length / 2u));
    const std::int32_t* power = frame.power.get();

    // A peak is the last bin of a strict rise that is followed by a strict fall.
    bool falling = true;
    std::int32_t previous = std::numeric_limits<std::int32_t>::max();
    std::uint16_t stored = 0;
    for (unsigned b = 1; b <= bins; ++b) {
        const std::int32_t value = power[b - 1];
        if (falling) {
            falling = value <= previous;
        } else {
            falling = value < previous;
            if (falling && previous > result.strongestPower / 32.0) {
                if (stored < kMaxCandidates) {
                    result.candidates[stored++] = static_cast<std::uint16_t>(b - 1);
                }
                if (previous > result.strongestPower) {
                    result.strongestBin = static_cast<std::uint16_t>(b - 1);
                    result.strongestPower = previous;
                }
            }
        }
        previous = value;
    }

    std::uint16_t kept = 0;
    for (std::uint16_t i = 0; i < stored; ++i) {
        const std::uint16_t candidate = result.candidates[i];
        if (power[candidate - 1] > result.strongestPower / 32.0) {
            result.candidates[kept++] = candidate;
        }
    }
    result.candidateCount = kept;

    if (kept > 0) {
        const double position = InterpolatePeak(frame, result.candidates[0], settings_.interpolationFactor);
        result.frequency = position * rate / 2 / bins;
        const NoteDeviation nearest = NoteOf(table_, result.frequency);
        result.note = nearest.note;
        result.cents = RoundToInt16(nearest.cents * (1 - settings_.smoothingFactor) + prevCents_ * settings_.smoothingFactor);
        prevCents_ = result.cents;
        if (result.note > 0) {
            result.tolerance = ToleranceOf(result.note);
            result.frequencyText.assign(FrequencyText(result.frequency));
        }
    }
    result.outOfRange = result.note <= settings_.lowNote || result.note > settings_.highNote;
}

} // namespace analysis
