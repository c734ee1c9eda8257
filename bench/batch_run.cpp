// A folder of short notes, as a user with an archive has it: 200 notes of 1.5 s, tuned in one
// call (-j 1, and -j at the number of cores) and in 200 separate runs, all in the same run of
// this program, so that the ratios hold whatever the machine's hour; each case twice, with the
// frames' log (--log=-, the start-up's share) and with the notes (--notes=-). The goals:
// one call with -j 1 in at most a fifth of the time of the separate runs, and with -j at the
// number of cores close to that many times faster again. Each case is the program itself,
// started as a process, its standard output on a pipe.
//
//   build/<dir>/bench/bench_batch_run --benchmark_repetitions=5
//   KORAVEL=other/koravel build/<dir>/bench/bench_batch_run   # another build of the program
//
// The notes are written once into the temporary folder.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "support/MonoWav.h"
#include "support/Spawn.h"

namespace {

constexpr int kFileRate = 44100;
constexpr int kNotes = 200;

std::string program() {
    const char* other = std::getenv("KORAVEL");
    return other != nullptr ? other : KORAVEL_PROGRAM;
}

// 200 notes of the chromatic scale from A2, each 1.5 s with a soft start and end.
std::string notesFolder() {
    const auto folder = std::filesystem::temp_directory_path() / "koravel_bench_200_notes";
    if (std::filesystem::exists(folder / "note199.wav")) return folder.string();
    std::filesystem::create_directories(folder);
    const int n = kFileRate * 3 / 2;
    for (int note = 0; note < kNotes; ++note) {
        const double f = 110.0 * std::pow(2.0, (note % 36) / 12.0);
        std::vector<std::int16_t> samples(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i) {
            const double envelope = std::min({1.0, i / 2000.0, (n - i) / 2000.0});
            samples[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(
                std::lround(12000.0 * envelope * std::sin(2 * std::numbers::pi * f * i / kFileRate)));
        }
        char name[32];
        std::snprintf(name, sizeof name, "note%03d.wav", note);
        test_support::writeMonoWav((folder / name).string(), samples, kFileRate);
    }
    return folder.string();
}

// What each case writes to its standard output.
const std::string kLogOut = "--log=-";
const std::string kNotesOut = "--notes=-";

void oneCall(benchmark::State& state, const std::string& jobs, const std::string& output) {
    const std::string folder = notesFolder();
    for (auto _ : state) {
        const bench::Timing t = bench::timeRun({program(), "--headless", folder, "-j", jobs, output}, 0);
        if (!t.ok) {
            state.SkipWithError("the batch did not end with exit code 0");
            return;
        }
        state.SetIterationTime(t.toEnd);
    }
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNotes, benchmark::Counter::kIsRate);
}

void BM_BatchOneCallOneJob(benchmark::State& state, const std::string& output) { oneCall(state, "1", output); }
BENCHMARK_CAPTURE(BM_BatchOneCallOneJob, log, kLogOut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK_CAPTURE(BM_BatchOneCallOneJob, notes, kNotesOut)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

void BM_BatchOneCallEveryCore(benchmark::State& state, const std::string& output) {
    oneCall(state, std::to_string(std::max(1u, std::thread::hardware_concurrency())), output);
}
BENCHMARK_CAPTURE(BM_BatchOneCallEveryCore, log, kLogOut)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_BatchOneCallEveryCore, notes, kNotesOut)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// What a shell loop over the folder does: one process a note, one after another.
void BM_BatchSeparateRuns(benchmark::State& state, const std::string& output) {
    const std::string folder = notesFolder();
    for (auto _ : state) {
        double total = 0.0;
        for (int note = 0; note < kNotes; ++note) {
            char name[32];
            std::snprintf(name, sizeof name, "/note%03d.wav", note);
            const bench::Timing t = bench::timeRun({program(), "--headless", folder + name, output}, 0);
            if (!t.ok) {
                state.SkipWithError("a run did not end with exit code 0");
                return;
            }
            total += t.toEnd;
        }
        state.SetIterationTime(total);
    }
    state.counters["files_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kNotes, benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(BM_BatchSeparateRuns, log, kLogOut)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_CAPTURE(BM_BatchSeparateRuns, notes, kNotesOut)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
