// Ten minutes of a tone through the sound card into memory, in the 1024-byte single-cycle blocks
// the tuner captures, at the card's 10309 samples per second (time constant 159). Machine time is
// virtual, so this measures the CPU cost of the capture path.
//
// The main figure drives a whole machine as the tuner does: the buffer on a 64 KB boundary from
// the DOS heap, the card's handler on its vector, the DMA channel and the DSP programmed through
// ports for every block, the machine polled until the handler has run. The second figure is the
// card alone behind a bare channel, its own share of that cost.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "machine/AudioSource.h"
#include "machine/DmaChannel.h"
#include "machine/IoBus.h"
#include "machine/IrqLine.h"
#include "machine/Machine.h"
#include "machine/SoundCard.h"
#include "machine/VirtualClock.h"

namespace {

using machine::Nanos;

constexpr std::uint16_t kBase = 0x220;
constexpr std::uint8_t kTimeConstant = 159;  // 1 000 000 / 97 = 10309 samples per second
constexpr std::uint16_t kBlock = 1024;
constexpr std::uint16_t kBufferBytes = 8192;
constexpr Nanos kTenMinutes = 600 * machine::kSecond;
// Ten minutes of samples at one every 97 us, in whole blocks.
constexpr std::uint64_t kTenMinutesOfBlocks = (kTenMinutes / (97 * machine::kMicrosecond) + kBlock - 1) / kBlock;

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

// ---- the whole machine, through ports ----------------------------------------------------

// What the tuner keeps about its capture: the buffer's segment and DMA page, and the byte the
// interrupt handler shares with the main program.
struct Capture {
    machine::Machine& pc;
    std::uint16_t bufferSegment = 0;
    std::uint8_t page = 0;
    volatile bool blockDone = true;

    void dspWrite(std::uint8_t value) {
        while ((pc.inb(kBase + 0x0C) & 0x80) != 0) pc.poll();
        pc.outb(kBase + 0x0C, value);
    }

    bool open() {
        auto& heap = pc.dos().heap();
        const auto gap = static_cast<std::uint16_t>(0x10000 - ((heap.heapTop() * 16u) % 0x10000));
        if (std::uint32_t{kBufferBytes} + gap > heap.largestFreeBlock()) return false;
        if (gap != 0 && !heap.allocate(gap)) return false;
        const auto segment = heap.allocate(kBufferBytes);
        if (!segment || (*segment & 0x0FFF) != 0) return false;
        bufferSegment = *segment;
        page = static_cast<std::uint8_t>(bufferSegment >> 12);

        pc.setVector(0x0D, machine::InterruptHandler([this] {  // IRQ 5
                         pc.inb(kBase + 0x0E);
                         pc.outb(0x20, 0x20);
                         blockDone = true;
                     }));
        pc.outb(0x21, static_cast<std::uint8_t>(pc.inb(0x21) & ~0x20));
        pc.inb(kBase + 0x0E);
        dspWrite(0x40);
        dspWrite(kTimeConstant);
        return true;
    }

    void startBlock() {
        blockDone = false;
        pc.outb(0x0A, 0x05);  // mask channel 1
        pc.outb(0x0C, 0x00);
        pc.outb(0x0B, 0x45);  // single, device to memory, no auto-init, increasing
        pc.outb(0x02, 0x00);
        pc.outb(0x02, 0x00);
        pc.outb(0x03, static_cast<std::uint8_t>((kBlock - 1) & 0xFF));
        pc.outb(0x03, static_cast<std::uint8_t>((kBlock - 1) >> 8));
        pc.outb(0x83, page);
        pc.outb(0x0A, 0x01);  // unmask
        dspWrite(0x24);
        dspWrite(static_cast<std::uint8_t>((kBlock - 1) & 0xFF));
        dspWrite(static_cast<std::uint8_t>((kBlock - 1) >> 8));
    }

    void waitBlock() {
        while (!blockDone) pc.poll();
    }
};

void BM_MachineCapturesTenMinutesOfTone(benchmark::State& state) {
    std::uint64_t bytes = 0;
    std::uint64_t checksum = 0;
    Nanos machineTime = 0;
    for (auto _ : state) {
        machine::Machine pc;
        Tone tone;
        pc.soundCard()->setSource(&tone);
        Capture capture{pc};
        if (!capture.open()) {
            state.SkipWithError("the capture buffer could not be placed");
            return;
        }
        const Nanos start = pc.clock().now();
        for (std::uint64_t block = 0; block < kTenMinutesOfBlocks; ++block) {
            capture.startBlock();
            capture.waitBlock();
            checksum += pc.peekb(capture.bufferSegment, kBlock - 1);
        }
        bytes += pc.soundCard()->bytesMoved();
        machineTime += pc.clock().now() - start;
    }
    benchmark::DoNotOptimize(checksum);
    // Machine time the capture took: ten minutes and whatever the program's own waits add.
    state.counters["machine_s"] =
        benchmark::Counter(static_cast<double>(machineTime) / machine::kSecond, benchmark::Counter::kAvgIterations);
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_MachineCapturesTenMinutesOfTone)->Unit(benchmark::kMillisecond);

// ---- the card alone ----------------------------------------------------------------------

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

struct BareCard {
    machine::VirtualClock clock;
    machine::IoBus bus{clock};
    DoneFlag irq;
    BufferChannel dma;
    machine::SoundCard card{bus, clock, machine::SoundCardConfig{}, irq, dma};

    void dspWrite(std::uint8_t value) {
        while ((bus.inb(kBase + 0x0C) & 0x80) != 0) {}
        bus.outb(kBase + 0x0C, value);
    }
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

void BM_CardAloneCapturesTenMinutesOfTone(benchmark::State& state) {
    std::uint64_t bytes = 0;
    for (auto _ : state) {
        BareCard rig;
        Tone tone;
        rig.card.setSource(&tone);
        rig.dspWrite(0x40);
        rig.dspWrite(kTimeConstant);
        for (std::uint64_t block = 0; block < kTenMinutesOfBlocks; ++block) rig.captureBlock();
        bytes += rig.card.bytesMoved();
        benchmark::DoNotOptimize(rig.dma.buffer.data());
    }
    state.counters["bytes"] = benchmark::Counter(static_cast<double>(bytes), benchmark::Counter::kAvgIterations);
    state.SetBytesProcessed(static_cast<std::int64_t>(bytes));
}
BENCHMARK(BM_CardAloneCapturesTenMinutesOfTone)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
