#pragma once

#include "analysis/AnalysisFrame.h"

namespace analysis {

// Multiplies every sample by its Q15 window value, keeping the upper half of the product.
void ApplyWindow(AnalysisFrame& frame) noexcept;

// Window, real transform, Nyquist term cleared, power of every bin: samples becomes the
// complex spectrum and power its power spectrum.
void Analyse(AnalysisFrame& frame) noexcept;

// The same, one butterfly at a time; gives the same bits as Analyse.
void analyseReference(AnalysisFrame& frame) noexcept;

// Measures the largest power that a tone of amplitude NormTarget two bins below Nyquist
// produces, the spectrum's 0 dB reference, into referencePower. Uses samples as scratch.
void Calibrate(AnalysisFrame& frame) noexcept;

}  // namespace analysis
