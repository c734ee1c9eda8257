#pragma once

#include <cstdint>

#include "analysis/AnalysisFrame.h"

namespace analysis {

// The peak every block is scaled to (at most), by a power of two; also the amplitude of the
// calibration tone.
inline constexpr std::int16_t NormTarget = 8192;

// Sets peakMax and peakMin to the largest and smallest sample of the block, before scaling.
void FindExtremes(AnalysisFrame& frame) noexcept;

// Scales samples in place by the power of two that brings the peak magnitude into
// (NormTarget/2, NormTarget] (or just below NormTarget for louder blocks), records it in gain
// (1.0 when nothing was done) and the extremes in peakMax and peakMin.
void Normalise(AnalysisFrame& frame) noexcept;

}  // namespace analysis
