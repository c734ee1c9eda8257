#include "analysis/PowerSpectrum.h"

#include <cmath>
#include <numbers>

#include "analysis/Fft.h"
#include "analysis/FixedPoint.h"
#include "analysis/Normalise.h"
#include "analysis/Utilities.h"

namespace analysis {

namespace {

void fillPower(AnalysisFrame& frame) noexcept {
    const std::int16_t* z = frame.samples.get();
    for (unsigned k = 0; k < frame.length / 2u; ++k) {
        frame.power[k] = powerOf(z[2 * k], z[2 * k + 1]);
    }
}

}  // namespace

void ApplyWindow(AnalysisFrame& frame) noexcept {
    for (unsigned i = 0; i < frame.length; ++i) {
        frame.samples[i] = mulHigh(frame.samples[i], frame.window[i]);
    }
}

void analyseReference(AnalysisFrame& frame) noexcept {
    ApplyWindow(frame);
    realFftReference(frame.samples.get(), frame.length, frame.cosTable.get());
    frame.samples[1] = 0;
    fillPower(frame);
}

void Analyse(AnalysisFrame& frame) noexcept {
    if (frame.fftPlan.vectorised) {
        vectorTransform(frame.fftPlan, frame.samples.get(), frame.window.get(), frame.power.get());
        return;
    }
    analyseReference(frame);
}

void Calibrate(AnalysisFrame& frame) noexcept {
    const unsigned length = frame.length;
    const double omega = 2.0 * std::numbers::pi * static_cast<double>(length / 2u - 2u) / length;
    for (unsigned i = 1; i <= length; ++i) {
        frame.samples[i - 1] = roundToInt16(NormTarget * std::sin(omega * i));
    }
    Normalise(frame);
    Analyse(frame);
    const std::uint16_t strongest = MaxIndex32(frame.power.get(), static_cast<std::uint16_t>(length / 2u));
    frame.referencePower = frame.power[strongest - 1u];
}

}  // namespace analysis
