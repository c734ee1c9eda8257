// The library's background fill and the cursor's move, in host time: the whole-screen pattern
// bar of start-up, the strip a drag step repaints, and one cursor step (erase, save, draw).
#include <benchmark/benchmark.h>

#include "machine/Machine.h"
#include "platform/GraphLibrary.h"
#include "platform/MouseKit.h"

namespace {

struct Screen {
    Screen() {
        graph.registerDriver(platform::egaVgaDriverImage());
        int driver = platform::DetectDriver, mode = platform::VgaHiMode;
        graph.initGraph(driver, mode, "");
        graph.setFillPattern({0x54, 0x74, 0x54, 0x46, 0x55, 0x15, 0x56, 0x70}, 3);
    }
    machine::Machine m;
    platform::GraphLibrary graph{m};
};

void BM_PatternBarFullScreen(benchmark::State& state) {
    Screen s;
    for (auto _ : state) s.graph.bar(0, 0, 639, 479);
}
BENCHMARK(BM_PatternBarFullScreen);

// A drag step of 5 pixels sideways uncovers a 5-column strip of the main window's height.
void BM_PatternBarDragStrip(benchmark::State& state) {
    Screen s;
    for (auto _ : state) s.graph.bar(108, 120, 112, 357);
}
BENCHMARK(BM_PatternBarDragStrip);

void BM_CursorStep(benchmark::State& state) {
    Screen s;
    platform::MouseKit kit{s.m};
    kit.InitMouseKit();
    int16_t x = 100;
    for (auto _ : state) {
        x = static_cast<int16_t>(x == 100 ? 103 : 100);
        s.m.mouse().hostMove(x, 200);
        s.m.poll();
    }
}
BENCHMARK(BM_CursorStep);

}  // namespace

BENCHMARK_MAIN();
