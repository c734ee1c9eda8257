// The whole program, headless, logging every frame, over a ten-minute recording: start-up with
// the rate measurement, every block through the card, the analysis, the indicators and the
// pitch view, and the log line of each frame, until the file ends. Reported as a multiple of
// real time (600 s of sound over the wall time of the run); the goal is at least 5,000.
//
//   build/<dir>/bench/bench_headless_run
//
// The recording is written once into the temporary folder: 44.1 kHz 16-bit mono, a phrase of
// notes with harmonics and a little noise, half a second each, so the card's input is
// resampled as for any file. aubiopitch, when installed, tunes the same file beside it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "host/Main.h"
#include "support/MonoWav.h"
#include "support/Spawn.h"

namespace {

constexpr int kFileRate = 44100;
constexpr int kSeconds = 600;

void writeRecording(const std::string& path) {
    const double notes[] = {261.63, 293.66, 329.63, 349.23, 392.0, 440.0, 493.88, 523.25, 110.0, 1000.0};
    std::mt19937 random(7);
    std::normal_distribution<double> noise(0.0, 0.01);
    const auto total = static_cast<std::uint32_t>(kFileRate) * kSeconds;
    std::vector<std::int16_t> samples(total);
    double phase = 0.0;
    for (std::uint32_t i = 0; i < total; ++i) {
        const double f = notes[(i / (kFileRate / 2)) % std::size(notes)];
        phase += 2 * std::numbers::pi * f / kFileRate;
        const double v = 0.4 * std::sin(phase) + 0.2 * std::sin(2 * phase) + 0.1 * std::sin(3 * phase) + noise(random);
        samples[i] = static_cast<std::int16_t>(std::lround(std::clamp(v, -1.0, 1.0) * 32767));
    }
    test_support::writeMonoWav(path, samples, kFileRate);
}

// The console lines go where the log goes: nowhere.
int runQuietly(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    std::fflush(stdout);
    const int saved = ::dup(1);
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    const int code = host::runMain(static_cast<int>(args.size()), argv.data());
    std::fflush(stdout);
    ::dup2(saved, 1);
    ::close(null);
    ::close(saved);
    return code;
}

std::string recording() {
    const std::string path = (std::filesystem::temp_directory_path() / "koravel_bench_10min.wav").string();
    if (!std::filesystem::exists(path) ||
        std::filesystem::file_size(path) != 44u + 2u * static_cast<std::uintmax_t>(kFileRate) * kSeconds)
        writeRecording(path);
    return path;
}

void BM_HeadlessLoggedRun(benchmark::State& state) {
    const std::string path = recording();
    for (auto _ : state) {
        const int code = runQuietly({"koravel", "--headless", "--input=" + path, "--log=/dev/null"});
        if (code != 0) state.SkipWithError("the run did not end with exit code 0");
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_HeadlessLoggedRun)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

// The peer on the same file: aubio's command-line pitch tracker with its default method
// (yinfft, a 2048-sample window every 256 samples), its readings written to a pipe.
void BM_AubioPitchDefault(benchmark::State& state) {
    const std::string path = recording();
    for (auto _ : state) {
        const bench::Timing t = bench::timeRun({"aubiopitch", "-i", path}, 0);
        if (!t.started) {
            state.SkipWithError("aubiopitch is not installed (Debian: aubio-tools)");
            return;
        }
        if (!t.ok) {
            state.SkipWithError("aubiopitch did not end with exit code 0");
            return;
        }
        state.SetIterationTime(t.toEnd);
    }
    state.counters["x_real_time"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSeconds, benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AubioPitchDefault)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
