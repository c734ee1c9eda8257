// What presenting one frame costs: the card's planes turned into 640x480 RGB pixels.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "machine/Clock.h"
#include "machine/IoBus.h"
#include "machine/Vga.h"
#include "machine/VideoBios.h"

namespace {

class StillClock : public machine::Clock {
public:
    machine::Nanos now() const override { return now_; }
    void spend(machine::Nanos cost) override { now_ += cost; }
    void waitUntil(machine::Nanos deadline) override { now_ = deadline > now_ ? deadline : now_; }
    void wake() override {}
    bool isVirtual() const override { return true; }

private:
    machine::Nanos now_ = 0;
};

struct Card {
    StillClock clock;
    machine::IoBus bus{clock};
    machine::Vga vga{bus, clock};
    machine::VideoBios bios{vga};

    // Every pixel a different colour from its neighbours: no run the render could skip.
    void paintBusyPicture() {
        bios.setMode(machine::VideoBios::kGraphicsMode);
        std::uint32_t seed = 12345;
        for (std::uint16_t offset = 0; offset < machine::Vga::kBytesPerRow * machine::Vga::kHeight; ++offset)
            for (int plane = 0; plane < machine::Vga::kPlanes; ++plane) {
                seed = seed * 1664525u + 1013904223u;
                vga.setPlaneByte(plane, offset, static_cast<std::uint8_t>(seed >> 24));
            }
    }
};

void BM_RenderBusyFrame(benchmark::State& state) {
    Card card;
    card.paintBusyPicture();
    std::vector<std::uint32_t> rgb(static_cast<std::size_t>(machine::Vga::kWidth) * machine::Vga::kHeight);
    for (auto _ : state) {
        card.vga.render(rgb.data());
        benchmark::DoNotOptimize(rgb.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(rgb.size()));
    state.SetLabel("pixels");
}
BENCHMARK(BM_RenderBusyFrame)->Unit(benchmark::kMicrosecond);

// The program's own fill: a full-screen bar in write mode 3, read and write per byte.
void BM_FillScreenWriteMode3(benchmark::State& state) {
    Card card;
    card.bios.setMode(machine::VideoBios::kGraphicsMode);
    std::uint8_t colour = 1;
    for (auto _ : state) {
        card.bus.outw(0x3CE, static_cast<std::uint16_t>(colour << 8 | 0x00));
        card.bus.outw(0x3CE, 0x0305);
        for (std::uint16_t offset = 0; offset < machine::Vga::kBytesPerRow * machine::Vga::kHeight; ++offset) {
            benchmark::DoNotOptimize(card.vga.readMemory(offset));
            card.vga.writeMemory(offset, 0xFF);
        }
        card.bus.outw(0x3CE, 0x0005);
        colour = static_cast<std::uint8_t>((colour + 1) & 0x0F);
    }
}
BENCHMARK(BM_FillScreenWriteMode3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
