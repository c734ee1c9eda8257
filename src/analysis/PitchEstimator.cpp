#include "analysis/PitchEstimator.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <limits>

#include "analysis/FixedPoint.h"
#include "analysis/PeakScan.h"

namespace analysis {

double InterpolationFactor(std::uint16_t length) noexcept {
    const auto lengthSquared = static_cast<double>(static_cast<std::uint32_t>(length) * length);
    return 1.5 / (1.0 - 1.0 / (1.219e-7 * lengthSquared + 575.3036));
}

double InterpolatePeak(const AnalysisFrame& frame, std::uint16_t bin, double interpolationFactor) noexcept {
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

namespace {

// Round(value * 100) for a finite 0 <= value < 2^50, halves to even, computed exactly from the
// binary value (as printf's two-decimal form rounds it) in integer arithmetic.
std::uint64_t roundedHundredths(double value) noexcept {
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biasedExponent = static_cast<int>((bits >> 52) & 0x7FF);
    std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
    int exponent = -1074;
    if (biasedExponent != 0) {
        mantissa |= std::uint64_t{1} << 52;
        exponent = biasedExponent - 1075;
    }
    const std::uint64_t scaled = mantissa * 100;  // below 2^60
    if (exponent >= 0) {
        return scaled << exponent;
    }
    const int shift = -exponent;
    if (shift > 61) {
        return 0;
    }
    const std::uint64_t quotient = scaled >> shift;
    const std::uint64_t remainder = scaled & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return quotient + ((remainder > half || (remainder == half && (quotient & 1) != 0)) ? 1 : 0);
}

}  // namespace

std::string frequencyText(double frequency) {
    std::string text;
    if (frequency >= 0.0 && frequency < 1e15) {
        char digits[24];
        int count = 0;
        std::uint64_t rest = roundedHundredths(frequency);
        do {
            digits[count++] = static_cast<char>('0' + rest % 10);
            rest /= 10;
            if (count == 2) {
                digits[count++] = '.';
            }
        } while (rest != 0 || count < 4);
        text.append(static_cast<std::size_t>(std::max(0, 7 - count)), ' ');
        while (count > 0) {
            text.push_back(digits[--count]);
        }
        return text;
    }
    char buffer[400];
    std::snprintf(buffer, sizeof buffer, "%4.2f", frequency);
    text = buffer;
    if (text.size() < 7) {
        text.insert(0, 7 - text.size(), ' ');
    }
    return text;
}

void nameFrequency(const NoteTable& table, const PitchSettings& settings, double frequency, double& prevCents,
                   PitchResult& result) {
    result.frequency = frequency;
    const NoteDeviation nearest = NoteOf(table, result.frequency);
    result.note = nearest.note;
    result.cents = roundToInt16(nearest.cents * (1 - settings.smoothingFactor) + prevCents * settings.smoothingFactor);
    prevCents = result.cents;
    if (result.note > 0) {
        result.tolerance = toleranceOf(result.note);
        result.frequencyText.assign(frequencyText(result.frequency));
    }
}

PitchEstimator::PitchEstimator(const NoteTable& table, const PitchSettings& settings) noexcept
    : table_(table), settings_(settings) {}

void findCandidates(const AnalysisFrame& frame, std::uint16_t bins, PitchResult& result) {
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

    PeakScan scan;
    scanPeaks(frame.power.get(), bins, scan);
    result.strongestBin = scan.strongestBin;
    result.strongestPower = static_cast<double>(scan.strongestPower);

    // Keep the candidates stronger than a 32nd of the final strongest peak.
    std::uint16_t kept = 0;
    for (std::uint16_t i = 0; i < scan.stored; ++i) {
        const std::uint16_t candidate = scan.candidates[i];
        if (std::int64_t{power[candidate - 1]} * 32 > scan.strongestPower) {
            result.candidates[kept++] = candidate;
        }
    }
    result.candidateCount = kept;
}

void PitchEstimator::EstimatePitch(const AnalysisFrame& frame, double rate, std::uint16_t bins, PitchResult& result) {
    findCandidates(frame, bins, result);
    bins = static_cast<std::uint16_t>(std::min<unsigned>(bins, frame.length / 2u));
    const std::uint16_t kept = result.candidateCount;
    if (kept > 0) {
        const double position = InterpolatePeak(frame, result.candidates[0], settings_.interpolationFactor);
        nameFrequency(table_, settings_, position * rate / 2 / bins, prevCents_, result);
    }
    result.outOfRange = result.note <= settings_.lowNote || result.note > settings_.highNote;
}

}  // namespace analysis
