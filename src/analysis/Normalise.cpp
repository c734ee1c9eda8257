#include "analysis/Normalise.h"

#include <algorithm>
#include <cstdlib>

#include "analysis/Utilities.h"

namespace analysis {

void FindExtremes(AnalysisFrame& frame) noexcept
{
    const std::int16_t* samples = frame.samples.get();
    std::int16_t largest = samples[0];
    std::int16_t smallest = samples[0];
    // "Greater than the maximum, else smaller than the minimum" finds the same pair as two
    // independent searches: a value above the running maximum cannot be below the minimum.
    for (unsigned i = 1; i < frame.length; ++i) {
        largest = std::max(largest, samples[i]);
        smallest = std::min(smallest, samples[i]);
    }
    frame.peakMax = largest;
    frame.peakMin = smallest;
}

void Normalise(AnalysisFrame& frame) noexcept
{
    FindExtremes(frame);
    frame.gain = 1.0;

    std::uint16_t magnitude = frame.peakMin == -32768 ? 32767 : static_cast<std::uint16_t>(std::abs(frame.peakMin));
    const auto maxMagnitude = static_cast<std::uint16_t>(std::abs(static_cast<int>(frame.peakMax)));
    if (maxMagnitude > magnitude) {
        magnitude = maxMagnitude;
    }

    const auto target = static_cast<std::uint16_t>(NormTarget);
    if (magnitude > target) {
        unsigned k = 0;
        while (magnitude > target) {
            magnitude = static_cast<std::uint16_t>(magnitude >> 1);
            ++k;
        }
        ShiftSamples(frame.samples.get(), frame.length, k, ShiftDirection::Right);
        frame.gain = frame.gain / static_cast<double>(1u << k);
    } else if (magnitude > 0) {
        unsigned k = 0;
        while ((static_cast<unsigned>(magnitude) << (k + 1)) <= target) {
            ++k;
        }
        if (k > 0) {
            ShiftSamples(frame.samples.get(), frame.length, k, ShiftDirection::Left);
            frame.gain = frame.gain * static_cast<double>(1u << k);
        }
    }
}

} // namespace analysis
