// The program's side of capture: the hand-over of one 1024-sample block (wait for the card's
// interrupt, convert, start the next transfer) on a virtual machine, and the conversion alone.
// Machine time is virtual, so the figures are the CPU cost per block.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <sstream>
#include <vector>

#include "audio/SampleConversion.h"
#include "audio/SoundBlaster.h"
#include "machine/AudioSource.h"
#include "machine/Machine.h"

namespace {

// Bytes 0, 1, 2, ... so the conversion has something to do.
class Ramp : public machine::AudioSource {
public:
    std::size_t read(float* out, std::size_t n, unsigned) override {
        for (std::size_t i = 0; i < n; ++i, ++next_) out[i] = (static_cast<float>(next_ % 256) - 128.0f) / 128.0f;
        return n;
    }
    bool ended() const override { return false; }

private:
    std::uint64_t next_ = 0;
};

void BM_HandOverOneBlock(benchmark::State& state) {
    std::ostringstream console;
    machine::MachineConfig config;
    config.dos.environment.emplace();
    config.dos.console = &console;
    machine::Machine m(config);
    Ramp ramp;
    m.soundCard()->setSource(&ramp);
    audio::SoundBlaster card(m);
    std::vector<std::int16_t> block(audio::SoundBlaster::kBlockSamples);
    m.run([&] {
        card.SbOpen();
        card.SbSetRate(10240);
        for (auto _ : state) {
            card.SbGetBlock(block.data(), audio::SoundBlaster::kBlockSamples);
            benchmark::DoNotOptimize(block.data());
        }
    });
    state.SetItemsProcessed(state.iterations() * audio::SoundBlaster::kBlockSamples);
}
BENCHMARK(BM_HandOverOneBlock);

void BM_ConvertOneBlock(benchmark::State& state) {
    std::vector<std::uint8_t> raw(1024);
    for (std::size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<std::uint8_t>(i * 7);
    std::vector<std::int16_t> samples(1024);
    for (auto _ : state) {
        audio::convertSamples(raw.data(), samples.data(), 1024, 128);
        benchmark::DoNotOptimize(samples.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 1024);
}
BENCHMARK(BM_ConvertOneBlock);

}  // namespace

BENCHMARK_MAIN();
