// The program's own primitives on a real machine, in host time: a full-screen bar, a polyline of
// 361 segments as a view redraws it, and the screen move of one drag step of the main window
// (444 x 237 pixels) by each method, with the retrace wait left out.
#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

#include "machine/Machine.h"
#include "platform/GraphLibrary.h"
#include "screen/GlyphDrawing.h"
#include "screen/GraphicsMode.h"
#include "screen/Primitives.h"

namespace {

machine::MachineConfig quiet() {
    machine::MachineConfig config;
    config.soundCard.present = false;
    return config;
}

struct Screen {
    Screen() {
        mode.Start();
        mode.InitGraphics();
    }
    machine::Machine m{quiet()};
    platform::GraphLibrary library{m};
    screen::Primitives draw{m, library};
    screen::GlyphDrawing glyphs{m};
    screen::GraphicsMode mode{m, library, draw};
};

void BM_FillBarFullScreen(benchmark::State& state) {
    Screen s;
    int colour = 0;
    for (auto _ : state) s.draw.FillBar(0, 0, 639, 479, ++colour & 15);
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
            s.draw.DrawLine(100 + i, ys[static_cast<size_t>(i)], 101 + i, ys[static_cast<size_t>(i + 1)], colour & 15);
    }
    state.SetItemsProcessed(state.iterations() * 361);
}
BENCHMARK(BM_Polyline361);

// The main window at its start-up place, (108, 120)-(552, 357) drawn, dragged back and forth.
void moveMainWindow(benchmark::State& state, int dx, int dy) {
    Screen s;
    s.draw.DrawBevelBox(108, 120, 551, 356, 2, 1, -1, 7, 4);
    int sign = 1;
    for (auto _ : state) {
        s.draw.MoveScreenRect(108, 120, 551, 356, sign * dx, sign * dy);
        sign = -sign;
    }
}

void BM_MoveMainWindowShifted(benchmark::State& state) { moveMainWindow(state, 3, 2); }
BENCHMARK(BM_MoveMainWindowShifted)->Unit(benchmark::kMicrosecond);

void BM_MoveMainWindowAligned(benchmark::State& state) { moveMainWindow(state, 8, 0); }
BENCHMARK(BM_MoveMainWindowAligned)->Unit(benchmark::kMicrosecond);

void BM_NoteDrawAndErase(benchmark::State& state) {
    Screen s;
    s.draw.FillBar(0, 0, 639, 479, 15);
    s.glyphs.DrawStaffLines(192, 100, 3);
    for (auto _ : state) {
        s.glyphs.DrawNote(200, 100, 86, screen::QuarterNote, 0);
        s.glyphs.EraseNote(200, 100, 86, screen::QuarterNote);
    }
}
BENCHMARK(BM_NoteDrawAndErase);

}  // namespace

BENCHMARK_MAIN();
