// The fixed cost of a headless run: the program started as a process, as a batch job starts it,
// over a one-second 44.1 kHz file, logging to a pipe. Timed from the start of the process to
// the log line of the first block of the file (the second frame; the first is the block heard
// during the rate measurement), and to the end of the run. The goal is at most 5 ms to the
// first block of the file. /bin/true started the same way is the floor any process pays.
//
//   build/<dir>/bench/bench_headless_start --benchmark_repetitions=5
//   KORAVEL=other/koravel build/<dir>/bench/bench_headless_start   # another build of the program
//
// The file is written once into the temporary folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

#include "support/MonoWav.h"
#include "support/Spawn.h"

namespace {

constexpr int kFileRate = 44100;

std::string oneSecondFile() {
    const auto path = std::filesystem::temp_directory_path() / "koravel_bench_1s.wav";
    if (std::filesystem::exists(path)) return path.string();
    std::vector<std::int16_t> samples(kFileRate);
    for (int i = 0; i < kFileRate; ++i)
        samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(16000.0 * std::sin(2 * std::numbers::pi * 440.0 * i / kFileRate)));
    test_support::writeMonoWav(path.string(), samples, kFileRate);
    return path.string();
}

void report(benchmark::State& state, double line, double end) {
    const auto n = static_cast<double>(state.iterations());
    state.counters["to_end_ms"] = 1e3 * end / n;
    if (line > 0.0) state.counters["to_first_block_ms"] = 1e3 * line / n;
}

// The header, the rate measurement's block, then the file's first block.
void BM_HeadlessStartToFirstBlock(benchmark::State& state) {
    const std::string file = oneSecondFile();
    double line = 0.0;
    double end = 0.0;
    for (auto _ : state) {
        const char* other = std::getenv("KORAVEL");
        const bench::Timing t =
            bench::timeRun({other != nullptr ? other : KORAVEL_PROGRAM, "--headless", "--input=" + file, "--log=-"}, 3);
        if (!t.ok) {
            state.SkipWithError("the run did not log its first block and end with exit code 0");
            return;
        }
        state.SetIterationTime(t.toLine);
        line += t.toLine;
        end += t.toEnd;
    }
    report(state, line, end);
}
BENCHMARK(BM_HeadlessStartToFirstBlock)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

void BM_ProcessFloor(benchmark::State& state) {
    double end = 0.0;
    for (auto _ : state) {
        const bench::Timing t = bench::timeRun({"/bin/true"}, 0);
        state.SetIterationTime(t.toEnd);
        end += t.toEnd;
    }
    report(state, 0.0, end);
}
BENCHMARK(BM_ProcessFloor)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace

BENCHMARK_MAIN();
