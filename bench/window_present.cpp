// The cost of showing a picture in the window: the whole screen changed, or only a small
// square (what an otherwise idle program changes). SDL's dummy video driver stands in for the
// desktop, so this measures our own scaling and change detection.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "host/live/SdlWindow.h"

namespace {

std::vector<std::uint32_t> pattern(std::uint32_t seed) {
    std::vector<std::uint32_t> frame(640 * 480);
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint32_t>((i / 40 + seed) % 16) * 0x0F0F0Fu;
    return frame;
}

void presentFrames(benchmark::State& state, bool wholeScreen) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    host::SdlWindow window(2);
    if (!window.open().empty()) {
        state.SkipWithError("no window");
        return;
    }
    std::vector<std::uint32_t> a = pattern(0);
    std::vector<std::uint32_t> b = wholeScreen ? pattern(1) : a;
    if (!wholeScreen) {
        for (int y = 400; y < 416; ++y)
            for (int x = 32; x < 48; ++x) b[static_cast<std::size_t>(y * 640 + x)] = 0xFFFF55;
    }
    bool flip = false;
    for (auto _ : state) {
        window.present(flip ? a.data() : b.data());
        flip = !flip;
    }
}

void BM_PresentWholeScreenChanged(benchmark::State& state) { presentFrames(state, true); }
void BM_PresentSmallSquareChanged(benchmark::State& state) { presentFrames(state, false); }

}  // namespace

BENCHMARK(BM_PresentWholeScreenChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PresentSmallSquareChanged)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
