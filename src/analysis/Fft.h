#pragma once

#include <cstdint>

#include "analysis/AnalysisFrame.h"

namespace analysis {

// The in-place real transform of the frame's samples: length real values in, length/2
// complex values out (real part first), z[k] = (1/N) * sum x[t] e^(+2*pi*j*k*t/N) for
// k = 1..N/2 - 1, with X[0] in z[0].re and X[N/2] in z[0].im. Every pass halves, so no sum can
// overflow for inputs that a normalised, windowed block can hold.
void RealFft(AnalysisFrame& frame) noexcept;

// The same transform one butterfly at a time, exactly as the integer forms read: the
// reference the fast path is held to, and the path of builds without SSE2 or short frames.
void realFftReference(std::int16_t* samples, std::uint16_t length, const std::int16_t* cosTable) noexcept;

// The fast path: reads samples (times the window, when one is given), transforms, and
// writes the spectrum back into samples. With power given it also zeroes the Nyquist term
// and fills the power spectrum. Only for a plan that is vectorised.
void vectorTransform(FftPlan& plan, std::int16_t* samples, const std::int16_t* window, std::int32_t* power) noexcept;

}  // namespace analysis
