// Ten minutes of an audio file read as the sound card reads it, in 1024-sample blocks at the
// card's 10309 samples per second: once resampled from 44100 Hz, once at its own rate, each
// decoded ahead on the source's worker (as the program reads a file) and on the caller's thread.
// Together with the card's own share (card_capture), this is what a headless run of a long
// recording costs. The time is the wall time; the worker's CPU time is not in it.
#include <benchmark/benchmark.h>
#include <sndfile.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <string>
#include <vector>

#include "host/sources/FileSource.h"

namespace {

constexpr unsigned kCardRate = 10309;
constexpr std::size_t kBlock = 1024;
constexpr int kSeconds = 600;

// A ten-minute 16-bit mono WAV of a 440 Hz tone, written once per rate.
std::string tenMinuteFile(unsigned rate) {
    std::string name = "koravel-bench-";
    name.append(std::to_string(getpid())).append("-").append(std::to_string(rate)).append(".wav");
    const auto path = std::filesystem::temp_directory_path() / name;
    if (std::filesystem::exists(path)) return path.string();
    SF_INFO info{};
    info.samplerate = static_cast<int>(rate);
    info.channels = 1;
    info.format = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    std::vector<float> second(rate);
    for (std::size_t i = 0; i < rate; ++i)
        second[i] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 440.0 * static_cast<double>(i) / rate));
    for (int s = 0; s < kSeconds; ++s) sf_writef_float(file, second.data(), rate);
    sf_close(file);
    return path.string();
}

void readTenMinutes(benchmark::State& state, unsigned fileRate,
                    host::FileSource::Decoding decoding = host::FileSource::Decoding::Ahead) {
    const std::string path = tenMinuteFile(fileRate);
    std::vector<float> block(kBlock);
    std::size_t samples = 0;
    for (auto _ : state) {
        auto opened = host::FileSource::open(path, decoding);
        samples = 0;
        while (!opened.source->ended()) samples += opened.source->read(block.data(), kBlock, kCardRate);
        benchmark::DoNotOptimize(samples);
    }
    state.counters["samples"] = static_cast<double>(samples);
    std::filesystem::remove(path);
}

void BM_TenMinutesResampledFrom44100(benchmark::State& state) { readTenMinutes(state, 44100); }
void BM_TenMinutesAtTheCardsRate(benchmark::State& state) { readTenMinutes(state, kCardRate); }
void BM_TenMinutesResampledFrom44100OnTheCallersThread(benchmark::State& state) {
    readTenMinutes(state, 44100, host::FileSource::Decoding::OnTheCallersThread);
}
void BM_TenMinutesAtTheCardsRateOnTheCallersThread(benchmark::State& state) {
    readTenMinutes(state, kCardRate, host::FileSource::Decoding::OnTheCallersThread);
}

BENCHMARK(BM_TenMinutesResampledFrom44100)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TenMinutesAtTheCardsRate)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_TenMinutesResampledFrom44100OnTheCallersThread)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3)
    ->UseRealTime();
BENCHMARK(BM_TenMinutesAtTheCardsRateOnTheCallersThread)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
