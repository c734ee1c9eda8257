#pragma once
// Blocks as the card delivers them (8-bit, -128..127), made of partials, noise and silence, and
// the per-block path both estimators run on them.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <random>
#include <vector>

#include "analysis/AnalysisFrame.h"
#include "analysis/HarmonicEstimator.h"
#include "analysis/Normalise.h"
#include "analysis/PitchEstimator.h"
#include "analysis/PowerSpectrum.h"

namespace analysis::testing {

// The card's rate at the default SAMPLERATE.
inline constexpr double kCardRate = 10309.28;
inline constexpr unsigned kBlock = 1024;

// Partial n (1-based) of a tone at frequency f has amplitude amplitudes[n - 1] (of full scale
// 128); a fixed phase per partial keeps the wave from looking like a pulse.
struct Tone {
    double frequency = 440.0;
    std::vector<double> amplitudes = {1.0};
    double level = 100.0;
};

inline double ToneSample(const Tone& tone, double t) {
    double value = 0.0;
    for (std::size_t n = 0; n < tone.amplitudes.size(); ++n) {
        const double phase = 0.7 * static_cast<double>(n * n) + 0.3;
        value += tone.amplitudes[n] *
                 std::sin(2 * std::numbers::pi * tone.frequency * static_cast<double>(n + 1) * t + phase);
    }
    return tone.level * value;
}

inline std::int16_t CardSample(double value) {
    return static_cast<std::int16_t>(std::clamp(std::lround(value), -128L, 127L));
}

// A block of the tone from the given sample on; samples before `silentUntil` are silence and
// gaussian noise of the given deviation is added throughout.
inline std::vector<std::int16_t> ToneBlock(const Tone& tone, std::uint64_t seed = 1, double noise = 0.0,
                                           unsigned silentUntil = 0, double decayPerSample = 1.0,
                                           double firstSample = 0.0) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::normal_distribution<double> hiss(0.0, noise > 0.0 ? noise : 1.0);
    std::vector<std::int16_t> block(kBlock);
    for (unsigned t = 0; t < kBlock; ++t) {
        const double s = firstSample + t;
        const double value = t < silentUntil ? 0.0 : ToneSample(tone, s / kCardRate) * std::pow(decayPerSample, s);
        block[t] = CardSample(value + (noise > 0.0 ? hiss(random) : 0.0));
    }
    return block;
}

inline std::vector<std::int16_t> NoiseBlock(std::uint64_t seed, double deviation) {
    std::mt19937 random(static_cast<std::mt19937::result_type>(seed));
    std::normal_distribution<double> hiss(0.0, deviation);
    std::vector<std::int16_t> block(kBlock);
    for (auto& sample : block) {
        sample = CardSample(hiss(random));
    }
    return block;
}

// The frame cycle's path for one block: Normalise, hand the harmonic estimator its copy,
// Analyse, estimate. Gives false (and leaves result alone) for a block the frame cycle calls
// silence.
struct BlockPath {
    BlockPath() {
        FrameCreate(frame, kBlock, 2 /* Hann */, 128, -128);
        BuildNoteTable(table, {});
    }

    bool Run(const std::vector<std::int16_t>& block, HarmonicEstimator& harmonic, PitchResult& result) {
        if (!Prepare(block)) return false;
        harmonic.keepBlock({frame.samples.get(), kBlock});
        Analyse(frame);
        harmonic.EstimatePitch(frame, kCardRate, kBlock / 2, result);
        return true;
    }

    bool Run(const std::vector<std::int16_t>& block, PitchEstimator& peak, PitchResult& result) {
        if (!Prepare(block)) return false;
        Analyse(frame);
        peak.EstimatePitch(frame, kCardRate, kBlock / 2, result);
        return true;
    }

    [[nodiscard]] PitchSettings Settings(double smoothing = 0.0) const {
        return {10, 97, smoothing, InterpolationFactor(kBlock)};
    }

    AnalysisFrame frame;
    NoteTable table;

private:
    bool Prepare(const std::vector<std::int16_t>& block) {
        std::copy(block.begin(), block.end(), frame.samples.get());
        Normalise(frame);
        return frame.peakMax > 4;
    }
};

inline double CentsBetween(double frequency, double reference) { return 1200.0 * std::log2(frequency / reference); }

}  // namespace analysis::testing
