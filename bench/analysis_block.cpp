// The per-block analysis path and the transform at its heart, side by side with FFTW's and
// kissfft's single-precision real transforms of the same length. Compare the ratios within
// one run (use --benchmark_repetitions and --benchmark_enable_random_interleaving=true).
//
// Like with like: OurTransform copies the 16-bit block in, windows it, transforms it and
// computes 512 powers; the peers' *Work rows do the same (16-bit samples in, times a float Hann
// window, the real transform, |X|^2 of bins 0 to 511), FFTW with a MEASURE plan and with an
// ESTIMATE plan. The bare-transform rows beside them time the peers' transform of a block
// already in place and nothing else.

#include <benchmark/benchmark.h>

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
#include "analysis/Windows.h"

// The peers are built in exactly when CMake found their libraries at configure time, which both
// defines these and links them: a header installed later changes nothing until the next configure.
#if defined(KORAVEL_BENCH_FFTW)
#include <fftw3.h>
#endif
#if defined(KORAVEL_BENCH_KISSFFT)
#include <kissfft/kiss_fftr.h>
#endif

namespace {

constexpr unsigned kLength = 1024;
constexpr double kRate = 10309.0;

// A 440 Hz tone with three harmonics and a little noise, as the card delivers it: -128..127.
std::vector<std::int16_t> RawBlock() {
    std::mt19937 random(5);
    std::normal_distribution<double> noise(0.0, 2.0);
    std::vector<std::int16_t> block(kLength);
    for (unsigned t = 0; t < kLength; ++t) {
        const double x = 2 * std::numbers::pi * 440.0 * t / kRate;
        const double value = 55 * std::sin(x) + 30 * std::sin(2 * x + 0.4) + 18 * std::sin(3 * x + 1.3) +
                             8 * std::sin(4 * x + 2.1) + noise(random);
        block[t] = static_cast<std::int16_t>(std::clamp(std::lround(value), -128L, 127L));
    }
    return block;
}

analysis::AnalysisFrame MakeFrame() {
    analysis::AnalysisFrame frame;
    analysis::FrameCreate(frame, kLength, analysis::WindowHann, 128, -128);
    return frame;
}

std::vector<std::int16_t> NormalisedBlock() {
    analysis::AnalysisFrame frame = MakeFrame();
    const auto raw = RawBlock();
    std::copy(raw.begin(), raw.end(), frame.samples.get());
    analysis::Normalise(frame);
    return {frame.samples.get(), frame.samples.get() + kLength};
}

// Capture to result: Normalise, Analyse, EstimatePitch, as the frame cycle runs them.
void PerBlockPath(benchmark::State& state) {
    analysis::AnalysisFrame frame = MakeFrame();
    analysis::NoteTable table;
    analysis::BuildNoteTable(table, {});
    analysis::PitchEstimator estimator(table, {10, 97, 0.37035, analysis::InterpolationFactor(kLength)});
    analysis::PitchResult result;
    const auto raw = RawBlock();
    for (auto _ : state) {
        std::copy(raw.begin(), raw.end(), frame.samples.get());
        analysis::Normalise(frame);
        analysis::Analyse(frame);
        estimator.EstimatePitch(frame, kRate, kLength / 2, result);
        benchmark::DoNotOptimize(result.frequency);
    }
    if (result.note != 58) {
        state.SkipWithError("the test tone was not named A");
    }
}
BENCHMARK(PerBlockPath);

// The same with ESTIMATOR = HARMONIC: the copy of the normalised block, the difference function
// for every lag down to 26 Hz, and the check against the spectrum.
void PerBlockPathHarmonic(benchmark::State& state) {
    analysis::AnalysisFrame frame = MakeFrame();
    analysis::NoteTable table;
    analysis::BuildNoteTable(table, {});
    analysis::HarmonicEstimator estimator(table, {10, 97, 0.37035, analysis::InterpolationFactor(kLength)}, kLength);
    analysis::PitchResult result;
    const auto raw = RawBlock();
    for (auto _ : state) {
        std::copy(raw.begin(), raw.end(), frame.samples.get());
        analysis::Normalise(frame);
        estimator.keepBlock({frame.samples.get(), kLength});
        analysis::Analyse(frame);
        estimator.EstimatePitch(frame, kRate, kLength / 2, result);
        benchmark::DoNotOptimize(result.frequency);
    }
    if (result.note != 58) {
        state.SkipWithError("the test tone was not named A");
    }
}
BENCHMARK(PerBlockPathHarmonic);

// Window, transform and power of a normalised block (the copy in is part of every iteration,
// since the transform works in place).
void OurTransform(benchmark::State& state) {
    analysis::AnalysisFrame frame = MakeFrame();
    const auto block = NormalisedBlock();
    for (auto _ : state) {
        std::copy(block.begin(), block.end(), frame.samples.get());
        analysis::Analyse(frame);
        benchmark::DoNotOptimize(frame.power[40]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(OurTransform);

// The same bits, one butterfly at a time.
void OurTransformPlain(benchmark::State& state) {
    analysis::AnalysisFrame frame = MakeFrame();
    const auto block = NormalisedBlock();
    for (auto _ : state) {
        std::copy(block.begin(), block.end(), frame.samples.get());
        analysis::analyseReference(frame);
        benchmark::DoNotOptimize(frame.power[40]);
        benchmark::ClobberMemory();
    }
}
BENCHMARK(OurTransformPlain);

std::vector<float> HannWindow() {
    std::vector<float> window(kLength);
    for (unsigned t = 0; t < kLength; ++t)
        window[t] = static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * t / kLength));
    return window;
}

// A peer's share of the work around its transform: the 16-bit block in through the window, and
// the 512 powers out. Real and imaginary parts of bin k are at spectrum[2k] and [2k + 1].
struct PeerWork {
    std::vector<std::int16_t> block = NormalisedBlock();
    std::vector<float> window = HannWindow();
    std::vector<float> power = std::vector<float>(kLength / 2);

    // Plain loops over unaliased arrays, which the compiler vectorises.
    void windowInto(float* __restrict in) const {
        const std::int16_t* __restrict samples = block.data();
        const float* __restrict weights = window.data();
        for (unsigned t = 0; t < kLength; ++t) in[t] = static_cast<float>(samples[t]) * weights[t];
    }
    void powersFrom(const float* __restrict spectrum) {
        float* __restrict to = power.data();
        for (unsigned k = 0; k < kLength / 2; ++k)
            to[k] = spectrum[2 * k] * spectrum[2 * k] + spectrum[2 * k + 1] * spectrum[2 * k + 1];
    }
};

#if defined(KORAVEL_BENCH_FFTW)
// The block in place, the plan made once.
void FftwTransform(benchmark::State& state, unsigned flags, bool work) {
    auto* in = static_cast<float*>(fftwf_malloc(sizeof(float) * kLength));
    auto* out = static_cast<fftwf_complex*>(fftwf_malloc(sizeof(fftwf_complex) * (kLength / 2 + 1)));
    fftwf_plan plan = fftwf_plan_dft_r2c_1d(kLength, in, out, flags);
    PeerWork peer;
    peer.windowInto(in);
    for (auto _ : state) {
        if (work) peer.windowInto(in);
        fftwf_execute(plan);
        if (work) {
            peer.powersFrom(&out[0][0]);
            benchmark::DoNotOptimize(peer.power[40]);
        } else {
            benchmark::DoNotOptimize(out[40][0]);
        }
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(plan);
    fftwf_free(out);
    fftwf_free(in);
}
void FftwMeasureWork(benchmark::State& state) { FftwTransform(state, FFTW_MEASURE, true); }
void FftwEstimateWork(benchmark::State& state) { FftwTransform(state, FFTW_ESTIMATE, true); }
void FftwMeasureBareTransform(benchmark::State& state) { FftwTransform(state, FFTW_MEASURE, false); }
void FftwEstimateBareTransform(benchmark::State& state) { FftwTransform(state, FFTW_ESTIMATE, false); }
BENCHMARK(FftwMeasureWork);
BENCHMARK(FftwEstimateWork);
BENCHMARK(FftwMeasureBareTransform);
BENCHMARK(FftwEstimateBareTransform);
#endif

#if defined(KORAVEL_BENCH_KISSFFT)
void KissFftTransform(benchmark::State& state, bool work) {
    kiss_fftr_cfg config = kiss_fftr_alloc(kLength, 0, nullptr, nullptr);
    std::vector<float> in(kLength);
    std::vector<kiss_fft_cpx> out(kLength / 2 + 1);
    PeerWork peer;
    peer.windowInto(in.data());
    for (auto _ : state) {
        if (work) peer.windowInto(in.data());
        kiss_fftr(config, in.data(), out.data());
        if (work) {
            peer.powersFrom(&out[0].r);
            benchmark::DoNotOptimize(peer.power[40]);
        } else {
            benchmark::DoNotOptimize(out[40].r);
        }
        benchmark::ClobberMemory();
    }
    kiss_fftr_free(config);
}
void KissFftWork(benchmark::State& state) { KissFftTransform(state, true); }
void KissFftBareTransform(benchmark::State& state) { KissFftTransform(state, false); }
BENCHMARK(KissFftWork);
BENCHMARK(KissFftBareTransform);
#endif

}  // namespace

BENCHMARK_MAIN();
