// One step of window dragging in host time: the main window moved by (+3, +2) on a real
// machine in graphics mode with the mouse kit running, that is the wait for the retrace, the
// screen-to-screen copy and the two pattern bars of the uncovered background. Steps go there
// and back, so the window stays where it started.
#include <benchmark/benchmark.h>

#include "app/Background.h"
#include "app/MainWindow.h"
#include "app/WindowDrag.h"
#include "machine/Machine.h"
#include "screen/DrawingStack.h"
#include "settings/Settings.h"
#include "views/Layout.h"
#include "views/ViewBase.h"

namespace {

struct Desktop {
    Desktop() {
        drawing.graphics.Start();
        drawing.graphics.InitGraphics();
        drawing.mouse.InitMouseKit();
        app::fillBackground(drawing.library, 0, 0, 639, 479);
        window.drawMainWindow();
    }
    machine::MachineConfig config = [] {
        machine::MachineConfig c;
        c.soundCard.present = false;
        return c;
    }();
    machine::Machine machine{config};
    screen::DrawingStack drawing{machine};
    settings::Settings settings;
    app::MainWindow window{drawing.kit, settings};
};

// Arguments: the step (dx, dy). (+3, +2) is the usual mouse step; (+8, +2) and (0, +2) keep
// the copy byte-aligned, so it goes through the latches without shifting, for comparison.
void BM_DragStep(benchmark::State& state) {
    Desktop d;
    const auto stepX = static_cast<int>(state.range(0));
    const auto stepY = static_cast<int>(state.range(1));
    int sign = 1;
    const machine::Nanos machineStart = d.machine.clock().now();
    for (auto _ : state) {
        int dx = stepX * sign, dy = stepY * sign;
        app::moveWindow(d.drawing.kit, dx, dy, d.window.MainRect);
        sign = -sign;
    }
    const auto steps = static_cast<double>(state.iterations());
    state.counters["machine_ms_per_step"] =
        static_cast<double>(d.machine.clock().now() - machineStart) / 1e6 / (steps > 0 ? steps : 1);
}
BENCHMARK(BM_DragStep)->Args({3, 2})->Args({8, 2})->Args({0, 2})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
