// The cost of the machine's poll point, which every wait loop of the program calls: millions of
// them in a long capture. Machine time is virtual, so this is CPU cost alone.
#include <benchmark/benchmark.h>

#include "machine/Machine.h"

namespace {

machine::MachineConfig quietMachine() {
    machine::MachineConfig config;
    config.dos.environment.emplace();
    return config;
}

// A poll with devices to bring up to date and, now and then, a timer tick or a retrace: the
// program's wait for the card's block, on a card that is not transferring.
void BM_PollIdleMachine(benchmark::State& state) {
    machine::Machine pc(quietMachine());
    for (auto _ : state) pc.poll();
    state.SetItemsProcessed(state.iterations());
    state.counters["machine_s"] = static_cast<double>(pc.clock().now()) / machine::kSecond;
}
BENCHMARK(BM_PollIdleMachine);

// A poll inside a cli section: the devices catch up and the interrupt stays pending.
void BM_PollWithInterruptsDisabled(benchmark::State& state) {
    machine::Machine pc(quietMachine());
    pc.cli();
    for (auto _ : state) pc.poll();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PollWithInterruptsDisabled);

// A second of machine time in poll points after the program saw the card's write port busy
// and went elsewhere: the exit step of a run ended in the middle of a DSP command, waiting for a
// block that never started. The wait moves on event by event, a few thousand poll points.
void BM_BlockWaitAfterAnAbandonedCommand(benchmark::State& state) {
    constexpr std::uint16_t kWritePort = 0x22C;
    machine::MachineConfig config = quietMachine();
    config.soundCard.present = true;
    machine::Machine pc(config);
    std::int64_t polls = 0;
    for (auto _ : state) {
        pc.outb(kWritePort, 0xD0);  // halt: a command without arguments
        benchmark::DoNotOptimize(pc.inb(kWritePort));
        const machine::Nanos start = pc.clock().now();
        while (pc.clock().now() - start < machine::kSecond) {
            pc.poll();
            ++polls;
        }
    }
    state.counters["polls"] = benchmark::Counter(static_cast<double>(polls), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_BlockWaitAfterAnAbandonedCommand);

// One byte through a DMA channel into memory: the per-sample cost of every transfer.
void BM_DmaByteIntoMemory(benchmark::State& state) {
    machine::Machine pc(quietMachine());
    auto program = [&] {
        pc.outb(0x0A, 0x05);
        pc.outb(0x0C, 0);
        pc.outb(0x0B, 0x45);
        pc.outb(0x02, 0);
        pc.outb(0x02, 0);
        pc.outb(0x03, 0xFF);
        pc.outb(0x03, 0xFF);
        pc.outb(0x83, 0x02);
        pc.outb(0x0A, 0x01);
    };
    program();
    machine::DmaChannel& channel = pc.dmaChannel(1);
    std::uint8_t value = 0;
    for (auto _ : state) {
        if (!channel.deviceToMemory(value++)) program();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_DmaByteIntoMemory);

}  // namespace

BENCHMARK_MAIN();
