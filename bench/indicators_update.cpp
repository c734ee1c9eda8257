// One frame's drawing on a real machine, in host time: the three tuning indicators and a step of
// the pitch view, for a steady tone and for a note that changes every frame. The pitch view is
// drawn afresh whenever its 360 columns are used up, outside the timing.
#include <benchmark/benchmark.h>

#include <memory>

#include "analysis/PitchResult.h"
#include "machine/Machine.h"
#include "platform/Rect.h"
#include "screen/DrawingStack.h"
#include "views/CentsMeter.h"
#include "views/FrequencyDisplay.h"
#include "views/NoteStaff.h"
#include "views/PitchView.h"
#include "views/ViewBase.h"

namespace {

machine::MachineConfig quiet() {
    machine::MachineConfig config;
    config.soundCard.present = false;
    return config;
}

struct Windows {
    Windows() {
        drawing.graphics.Start();
        drawing.graphics.InitGraphics();
        staff = views::makeWindow<views::NoteStaff>(drawing.kit, mainRect, current, previous);
        meter = views::makeWindow<views::CentsMeter>(drawing.kit, mainRect, false, current);
        display = views::makeWindow<views::FrequencyDisplay>(drawing.kit, mainRect, false, current, previous);
        view = views::makeWindow<views::PitchView>(drawing.kit, mainRect, current, 10416.0);
    }
    machine::Machine m{quiet()};
    screen::DrawingStack drawing{m};
    platform::Rect mainRect = platform::makeRect(108, 120, 552, 357);
    analysis::PitchResult current;
    analysis::PitchResult previous;
    std::unique_ptr<views::NoteStaff> staff;
    std::unique_ptr<views::CentsMeter> meter;
    std::unique_ptr<views::FrequencyDisplay> display;
    std::unique_ptr<views::PitchView> view;
};

void runFrames(benchmark::State& state, bool changingNote) {
    Windows w;
    int frame = 0;
    for (auto _ : state) {
        w.previous = w.current;
        w.current.note = static_cast<int16_t>(changingNote ? 40 + frame % 30 : 58);
        w.current.cents = static_cast<int16_t>(frame % 41 - 20);
        w.current.tolerance = 1;
        w.current.frequencyText.assign(changingNote && frame % 2 ? " 261.63" : " 440.00");
        w.meter->Update();
        w.display->Update();
        w.staff->Update();
        w.view->Update();
        if (++frame % 360 == 0) {
            state.PauseTiming();
            w.view->Draw();
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_FrameDrawingSteadyTone(benchmark::State& state) { runFrames(state, false); }
void BM_FrameDrawingChangingNote(benchmark::State& state) { runFrames(state, true); }

void BM_PitchViewDraw(benchmark::State& state) {
    Windows w;
    for (auto _ : state) w.view->Draw();
}

}  // namespace

BENCHMARK(BM_FrameDrawingSteadyTone);
BENCHMARK(BM_FrameDrawingChangingNote);
BENCHMARK(BM_PitchViewDraw);
BENCHMARK_MAIN();
