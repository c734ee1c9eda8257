// Ten minutes of a tone through the sound card into memory, in the 1024-byte single-cycle blocks
// the tuner captures, at the card's 10309 samples per second (time constant 159). Machine time is
// virtual, so this measures the CPU cost of the capture path alone.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "machine/AudioSource.h"
#include "machine/DmaChannel.h"
#include "machine/IoBus.h"
#include "machine/IrqLine.h"
#include "machine/SoundCard.h"
#include "machine/VirtualClock.h"

namespace {

using machine::Nanos;

constexpr std::uint16_t kBase = 0x220;
constexpr std::uint8_t kTimeConstant = 159;  // 1 000 000 / 97 = 10309 samples per second
constexpr std::uint32_t kBlock = 1024;
constexpr Nanos kTenMinutes = 600 * machine::kSecond;

class Tone : public machine::AudioSource {
public:
    std::size_t read(float* out, std::size_t n, unsigned rate) override {
        const double step = 2.0 * std::numbers::pi * 440.0 / rate;
        for (std::size_t i = 0; i < n; ++i) {
            out[i] = static_cast<float>(0.8 * std::sin(phase_));
            phase_ += step;
            if (phase_ > 2.0 * std::numbers::pi) phase_ -= 2.0 * std::numbers::pi;
        }
        return n;
    }
    bool ended() const override { return false; }

private:
    double phase_ = 0.0;
};

// The capture buffer behind an unmasked channel programmed for one block at a time.
class BufferChannel : public machine::DmaChannel {
public:
    bool deviceToMemory(std::uint8_t byte) override {
        if (next_ >= buffer.size()) return false;
        buffer[next_++] = byte;
        return true;
    }
    void rewind() { next_ = 0; }
    std::vector<std::uint8_t> buffer = std::vector<std::uint8_t>(kBlock);

private:
    std::size_t next_ = 0;
};

class DoneFlag : public machine::IrqLine {
public:
    void raise() override { done = true; }
    bool done = false;
};

struct Rig {
    machine::VirtualClock clock;
    machine::IoBus bus{clock};
    DoneFlag irq;
    BufferChannel dma;
    machine::SoundCard card{bus, clock, machine::SoundCardConfig{}, irq, dma};

    void dspWrite(std::uint8_t value) {
        while ((bus.inb(kBase + 0x0C) & 0x80) != 0) {
        }
        bus.outb(kBase + 0x0C, value);
    }
    // One block as the tuner takes it: program the transfer, wait at poll points for the
    // interrupt, acknowledge it at the card.
    void captureBlock() {
        irq.done = false;
        dma.rewind();
        dspWrite(0x24);
        dspWrite(static_cast<std::uint8_t>((kBlock - 1) & 0xFF));
        dspWrite(static_cast<std::uint8_t>((kBlock - 1) >> 8));
        while (!irq.done) {
            clock.waitUntil(card.nextEventAt());
            card.advanceTo(clock.now());
        }
        bus.inb(kBase + 0x0E);
    }
};

void captureTenMinutes(benchmark::State& state, machine::AudioSource* source) {
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        Rig rig;
        rig.card.setSource(source);
        rig.dspWrite(0x40);
        rig.dspWrite(kTimeConstant);
        while (rig.clock.now() < kTenMinutes) rig.captureBlock();
        bytes += rig.card.bytesMoved();
        benchmark::DoNotOptimize(rig.dma.buffer.data());
    }
    state.counters["bytes"] =
        benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}

void BM_CardCaptureTenMinutesOfTone(benchmark::State& state) {
    Tone tone;
    captureTenMinutes(state, &tone);
}
BENCHMARK(BM_CardCaptureTenMinutesOfTone)->Unit(benchmark::kMillisecond);

// The card's own share: the same capture with nothing to generate.
void BM_CardCaptureTenMinutesOfSilence(benchmark::State& state) {
    captureTenMinutes(state, nullptr);
}
BENCHMARK(BM_CardCaptureTenMinutesOfSilence)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
