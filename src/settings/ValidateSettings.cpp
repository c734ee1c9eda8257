#include "settings/ValidateSettings.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "settings/NoteNames.h"

namespace settings {
namespace {

constexpr std::uint16_t kLowestSampleRate = 5512;
constexpr std::uint16_t kHighestSampleRate = 48000;
constexpr double kLowestReferencePitch = 300.0;
constexpr double kHighestReferencePitch = 600.0;
constexpr double kDefaultReferencePitch = 440.0;
constexpr std::uint16_t kDefaultTemperamentKeyIndex = 1;
constexpr std::uint16_t kDefaultReferenceNoteIndex = 10;
constexpr std::uint8_t kLastStretchKind = 3;
constexpr int kLargestRateCorrection = 100;
constexpr double kDefaultLowFrequency = 27.5;
constexpr double kDefaultHighFrequency = 4186.0;
constexpr double kShortestTimeConstant = 0.01;
constexpr double kLongestTimeConstant = 10.0;
constexpr double kBlockLength = 1024;
// A step divides the block evenly, and is long enough that each step's analysis and drawing are
// done before the next step's samples are in.
constexpr std::array<std::uint16_t, 3> kShorterBlockSteps = {128, 256, 512};

// A pitch limit must lie one and a half spectrum bins inside the band the rate can carry.
double clampToBand(double frequency, double margin, double halfRate) {
    if (frequency < margin) {
        frequency = margin;
    }
    if (frequency > halfRate - margin) {
        frequency = halfRate - margin;
    }
    return frequency;
}

}  // namespace

std::uint16_t noteIndexOf(Text& noteText, std::uint16_t fallback) {
    noteText.assign(noteText.view().substr(0, kNoteNameLength));
    if (noteText.size() == 1) {
        noteText.append(" ");
    }
    const int index = noteIndex(noteText.view());
    return index != 0 ? static_cast<std::uint16_t>(index) : fallback;
}

EstimatorKind estimatorKindOf(const Text& name) noexcept {
    return name == "HARMONIC" ? EstimatorKind::Harmonic : EstimatorKind::Peak;
}

void validateSettings(Settings& s) {
    if (s.SampleRate < kLowestSampleRate) {
        s.SampleRate = kLowestSampleRate;
    }
    if (s.SampleRate > kHighestSampleRate) {
        s.SampleRate = kHighestSampleRate;
    }

    // Written so that a value that is not a number is replaced as well.
    if (!(s.ReferencePitch >= kLowestReferencePitch && s.ReferencePitch <= kHighestReferencePitch)) {
        s.ReferencePitch = kDefaultReferencePitch;
    }

    s.TemperamentKeyIndex = noteIndexOf(s.TemperamentKey, kDefaultTemperamentKeyIndex);
    s.ReferenceNoteIndex = noteIndexOf(s.ReferenceNote, kDefaultReferenceNoteIndex);

    if (s.StretchKind > kLastStretchKind) {
        s.StretchKind = 0;
    }
    if (std::abs(static_cast<int>(s.RateCorrection)) > kLargestRateCorrection) {
        s.RateCorrection = 0;
    }

    const double rate = s.SampleRate;
    const double margin = rate * 1.5 / kBlockLength;
    const double halfRate = rate / 2;
    s.LowFrequency = clampToBand(s.LowFrequency, margin, halfRate);
    s.HighFrequency = clampToBand(s.HighFrequency, margin, halfRate);
    // The reset values are deliberately not clamped again: at the lowest rates 4186 Hz lies
    // above the band and stays there. A limit that is not a number also ends up here.
    if (!(s.LowFrequency < s.HighFrequency)) {
        s.LowFrequency = kDefaultLowFrequency;
        s.HighFrequency = kDefaultHighFrequency;
    }

    if (!(s.TimeConstant >= kShortestTimeConstant && s.TimeConstant <= kLongestTimeConstant)) {
        s.TimeConstant = 0.0;
    }

    s.estimatorKind = estimatorKindOf(s.estimator);

    if (std::find(kShorterBlockSteps.begin(), kShorterBlockSteps.end(), s.blockStep) == kShorterBlockSteps.end()) {
        s.blockStep = Settings::kWholeBlockStep;
    }
}

}  // namespace settings
