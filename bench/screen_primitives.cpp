// The program's own primitives on a real machine, in host time: a full-screen bar, a polyline of
// 361 segments as a view redraws it, and the screen move of one drag step of the main window
// (444 x 237 pixels) by each method, with the retrace wait left out.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "machine/Machine.h"
#include "screen/DrawingStack.h"

namespace {

machine::MachineConfig quiet() {
    machine::MachineConfig config;
    config.soundCard.present = false;
    return config;
}

struct Screen {
    Screen() {
        drawing.graphics.Start();
        drawing.graphics.InitGraphics();
    }
    machine::Machine m{quiet()};
    screen::DrawingStack drawing{m};
};

void BM_FillBarFullScreen(benchmark::State& state) {
    Screen s;
    int colour = 0;
    for (auto _ : state) s.drawing.primitives.FillBar(0, 0, 639, 479, ++colour & 15);
    state.SetItemsProcessed(state.iterations() * 640 * 480);
}
BENCHMARK(BM_FillBarFullScreen);

void BM_Polyline361(benchmark::State& state) {
    Screen s;
    std::array<int, 362> ys{};
    for (size_t i = 0; i < ys.size(); ++i)
        ys[i] = 240 + static_cast<int>(std::lround(100 * std::sin(static_cast<double>(i) / 17.0)));
    int colour = 0;
    for (auto _ : state) {
        ++colour;
        for (int i = 0; i < 361; ++i)
            s.drawing.primitives.DrawLine(100 + i, ys[static_cast<size_t>(i)], 101 + i, ys[static_cast<size_t>(i + 1)],
                                          colour & 15);
    }
    state.SetItemsProcessed(state.iterations() * 361);
}
BENCHMARK(BM_Polyline361);

// The main window at its start-up place, (108, 120)-(552, 357) drawn, dragged back and forth.
void moveMainWindow(benchmark::State& state, int dx, int dy) {
    Screen s;
    s.drawing.primitives.DrawBevelBox(108, 120, 551, 356, 2, 1, -1, 7, 4);
    int sign = 1;
    for (auto _ : state) {
        s.drawing.primitives.MoveScreenRect(108, 120, 551, 356, sign * dx, sign * dy);
        sign = -sign;
    }
}

void BM_MoveMainWindowShifted(benchmark::State& state) { moveMainWindow(state, 3, 2); }
BENCHMARK(BM_MoveMainWindowShifted)->Unit(benchmark::kMicrosecond);

void BM_MoveMainWindowAligned(benchmark::State& state) { moveMainWindow(state, 8, 0); }
BENCHMARK(BM_MoveMainWindowAligned)->Unit(benchmark::kMicrosecond);

void BM_NoteDrawAndErase(benchmark::State& state) {
    Screen s;
    s.drawing.primitives.FillBar(0, 0, 639, 479, 15);
    s.drawing.glyphs.DrawStaffLines(192, 100, 3);
    for (auto _ : state) {
        s.drawing.glyphs.DrawNote(200, 100, 86, screen::QuarterNote, 0);
        s.drawing.glyphs.EraseNote(200, 100, 86, screen::QuarterNote);
    }
}
BENCHMARK(BM_NoteDrawAndErase);

}  // namespace

BENCHMARK_MAIN();
