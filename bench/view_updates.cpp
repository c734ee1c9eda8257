// One frame's update of the spectrum view (both scales) and the oscillogram, in host time and
// as a share of the block it shows (1024 samples at 10309 per second, about 99 ms). An
// unchanged trace skips every segment; a changing one erases and draws them all.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <iostream>
#include <memory>

#include "analysis/AnalysisFrame.h"
#include "app/FileNamePrompt.h"
#include "machine/Machine.h"
#include "screen/DrawingStack.h"
#include "settings/Settings.h"
#include "views/DataFileSaver.h"
#include "views/Layout.h"
#include "views/OscillogramView.h"
#include "views/SpectrumView.h"
#include "views/ViewBase.h"
#include "views/ViewData.h"

namespace {

constexpr double kBlockSeconds = 1024.0 / 10309.0;

machine::MachineConfig quietMachine() {
    machine::MachineConfig config;
    config.soundCard.present = false;
    return config;
}

struct Rig {
    Rig() {
        drawing.graphics.Start();
        drawing.graphics.InitGraphics();
        analysis::FrameCreate(frame, 1024, 2, 128, -128);
    }
    ~Rig() { analysis::FrameDestroy(frame); }

    // Two spectra of a tone that moves by a bin, or two waveforms a quarter period apart.
    void fill(int variant) {
        for (int i = 0; i < 512; ++i) {
            const double distance = i - (40.0 + variant);
            frame.power[static_cast<std::size_t>(i)] = static_cast<std::int32_t>(
                5000.0 + 3.0e6 * std::exp(-distance * distance / 4.0) + (i * 7919 + variant) % 900);
        }
        for (std::size_t i = 0; i < scope.values.size(); ++i)
            scope.values[i] = static_cast<std::int16_t>(
                std::lround(100.0 * std::sin((static_cast<double>(i) + 6.0 * variant) / 4.0)));
    }

    machine::Machine machine{quietMachine()};
    screen::DrawingStack drawing{machine};
    platform::Rect mainRect = views::MainRectAtStart;
    analysis::AnalysisFrame frame;
    double rate = 10309.0;
    settings::Settings settings;
    views::PrevTrace prevTrace;
    views::ScopeSamples scope;
    app::FileNamePrompt prompt{drawing.kit, mainRect};
    views::DataFileSaver saver{prompt.saveDialogue(), "", std::cerr};
    views::ViewContext context{frame, rate, settings, prevTrace, scope, saver};
};

template <class View>
void runUpdates(benchmark::State& state, bool logScale) {
    Rig rig;
    rig.settings.SpectrumLogScale = logScale;
    auto view = views::makeWindow<View>(rig.drawing.kit, rig.mainRect, rig.context);
    const bool changing = state.range(0) != 0;
    int variant = 0;
    rig.fill(variant);
    view->Update();
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        if (changing) {
            variant ^= 1;
            rig.fill(variant);
        }
        view->Update();
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    state.SetLabel(changing ? "changing trace" : "unchanged trace");
    // One update's time over the block's duration, in percent: the share of the frame's budget.
    state.counters["percent_of_block"] =
        100.0 * spent.count() / static_cast<double>(state.iterations()) / kBlockSeconds;
}

void BM_SpectrumLinearUpdate(benchmark::State& state) { runUpdates<views::SpectrumView>(state, false); }
void BM_SpectrumLogUpdate(benchmark::State& state) { runUpdates<views::SpectrumView>(state, true); }
void BM_OscillogramUpdate(benchmark::State& state) { runUpdates<views::OscillogramView>(state, false); }
BENCHMARK(BM_SpectrumLinearUpdate)->Arg(0)->Arg(1);
BENCHMARK(BM_SpectrumLogUpdate)->Arg(0)->Arg(1);
BENCHMARK(BM_OscillogramUpdate)->Arg(0)->Arg(1);

}  // namespace

BENCHMARK_MAIN();
