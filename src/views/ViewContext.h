#pragma once

namespace analysis {
struct AnalysisFrame;
}
namespace settings {
struct Settings;
}

namespace views {

class DataFileSaver;
struct PrevTrace;
struct ScopeSamples;

// What the spectrum and oscillogram views read and fill besides their own buffers; the program
// owns every part of it.
struct ViewContext {
    analysis::AnalysisFrame& frame;      // the spectrum (power), gain, fullScaleMax, referencePower
    const double& effectiveRate;         // samples per second of every frequency and time axis
    const settings::Settings& settings;  // SpectrumLogScale, SpectrumGain
    PrevTrace& prevTrace;
    ScopeSamples& scopeSamples;
    DataFileSaver& saver;
};

}  // namespace views
