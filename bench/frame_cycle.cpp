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
//
// The card's input is made before the timing, not in it: five seconds of the source at the rate
// the card asks for are rendered once, and the card reads them over and over. Made as the card
// reads, the tone (its sines and noise) cost more than the cycle itself.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <sstream>
#include <vector>

#include "app/Commands.h"
#include "app/Program.h"
#include "host/sources/SilenceSource.h"
#include "host/sources/ToneSource.h"
#include "machine/Machine.h"
#include "views/ViewBase.h"

namespace {

constexpr int kViewFrames = 360;

enum Input { SteadyTone = 0, Silence = 1 };

// A source's first five seconds at the card's rate, rendered when the card first asks for that
// rate, then played again and again.
class Replay : public machine::AudioSource {
public:
    explicit Replay(std::unique_ptr<machine::AudioSource> source) : source_(std::move(source)) {}

    std::size_t read(float* out, std::size_t n, unsigned rate) override {
        if (rate != rate_) {
            rate_ = rate;
            samples_.assign(static_cast<std::size_t>(rate) * 5, 0.0f);
            samples_.resize(source_->read(samples_.data(), samples_.size(), rate));
            at_ = 0;
        }
        if (samples_.empty()) return 0;
        for (std::size_t written = 0; written < n;) {
            const std::size_t take = std::min(n - written, samples_.size() - at_);
            std::copy_n(samples_.data() + at_, take, out + written);
            written += take;
            at_ = (at_ + take) % samples_.size();
        }
        return n;
    }
    bool ended() const override { return false; }

private:
    std::unique_ptr<machine::AudioSource> source_;
    std::vector<float> samples_;
    unsigned rate_ = 0;
    std::size_t at_ = 0;
};

std::unique_ptr<machine::AudioSource> makeInput(Input input) {
    if (input == Silence) return std::make_unique<Replay>(std::make_unique<host::SilenceSource>());
    host::ToneSettings tone;
    tone.frequency = 440.0;
    tone.amplitude = 0.5;
    tone.harmonics = {0.5, 0.3, 0.1};
    tone.noise = 0.01;
    return std::make_unique<Replay>(std::make_unique<host::ToneSource>(tone));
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
