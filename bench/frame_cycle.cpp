// The tuner's whole frame cycle on a fresh machine: the card's hand-over of a block (the
// machine simulating its 1024 samples of DMA and the interrupt), normalising, window, transform
// and pitch estimate, the three indicators and the pitch view's segment. Reported per block
// and as a share of the block's duration at the default rate (1024 / EffectiveRate, 99 ms);
// the goal is under 0.2 %.
//
//   build/<dir>/bench/bench_frame_cycle
//
// The pitch view takes 360 frames after each Draw and then draws nothing, so the view is
// drawn afresh (outside the timing) every 360 frames to keep its segment in every cycle.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <sstream>

#include "app/Commands.h"
#include "app/Program.h"
#include "host/sources/SilenceSource.h"
#include "host/sources/ToneSource.h"
#include "machine/Machine.h"
#include "views/ViewBase.h"

namespace {

constexpr int kViewFrames = 360;

enum Input { SteadyTone = 0, Silence = 1 };

std::unique_ptr<machine::AudioSource> makeInput(Input input) {
    if (input == Silence) return std::make_unique<host::SilenceSource>();
    host::ToneSettings tone;
    tone.frequency = 440.0;
    tone.amplitude = 0.5;
    tone.harmonics = {0.5, 0.3, 0.1};
    tone.noise = 0.01;
    return std::make_unique<host::ToneSource>(tone);
}

void BM_FrameCycle(benchmark::State& state, Input which) {
    std::ostringstream console;
    machine::MachineConfig config;
    config.dos.console = &console;
    machine::Machine pc(config);
    const auto input = makeInput(which);
    pc.soundCard()->setSource(input.get());
    app::Program program(pc, "");
    double blockSeconds = 0.0;
    std::chrono::steady_clock::duration cycles{};
    pc.run([&] {
        program.initSubsystems();
        program.startUp();
        program.drawMainBody();
        program.executeCommand(app::CmdRun);
        blockSeconds = 1024.0 / program.values.EffectiveRate;
        int framesInView = 0;
        for (auto _ : state) {
            if (framesInView == kViewFrames) {
                state.PauseTiming();
                program.CurrentView->Draw();
                framesInView = 0;
                state.ResumeTiming();
            }
            const auto start = std::chrono::steady_clock::now();
            program.frameCycle();
            cycles += std::chrono::steady_clock::now() - start;
            ++framesInView;
        }
    });
    // Wall time of a cycle over the duration of its block, in per cent.
    const double perCycle = std::chrono::duration<double>(cycles).count() / static_cast<double>(state.iterations());
    state.counters["block_share_pct"] = 100.0 * perCycle / blockSeconds;
}
BENCHMARK_CAPTURE(BM_FrameCycle, steady_tone, SteadyTone)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_FrameCycle, silence, Silence)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
