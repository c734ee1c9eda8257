#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <string>

#include "e2e/ViewsSupport.h"
#include "views/SpcFile.h"

namespace {

using namespace views_e2e;

std::string at(double seconds, const std::string& what) { return "at " + std::to_string(seconds) + " " + what + "\n"; }
std::string click(int x) { return "click " + std::to_string(x) + " " + std::to_string(kButtonY); }

// A view opened on a tone with its overtones, the mouse at rest, the screen at 3.5 s.
Screen viewOnTone(const e2e::WorkDir& dir, int viewX, const std::string& settings = "") {
    const std::string script =
        at(2.0, click(viewX)) + at(2.5, kRestMove) + at(3.5, "snapshot " + dir.file("shot.png")) + at(3.6, "quit");
    const e2e::ProgramRun run = runScript(dir, "tone:220:0.6", script, {}, settings);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    return loadScreen(dir, "shot.png");
}

TEST(ViewsGolden, SpectrumOnTheLinearScale) {
    e2e::WorkDir dir;
    expectGolden(viewOnTone(dir, kSpectrumX), "views_spectrum_linear.png");
}

TEST(ViewsGolden, SpectrumOnTheLogarithmicScale) {
    e2e::WorkDir dir;
    expectGolden(viewOnTone(dir, kSpectrumX, "LOGSPECTRUM=ON\n"), "views_spectrum_log.png");
}

TEST(ViewsGolden, Oscillogram) {
    e2e::WorkDir dir;
    expectGolden(viewOnTone(dir, kOscillogramX), "views_oscillogram.png");
}

TEST(ViewsGolden, FileNamePromptWithATypedName) {
    e2e::WorkDir dir;
    const std::string script = at(2.0, click(kSpectrumX)) + at(2.5, click(kSaveX)) + at(3.0, "type take1") +
                               at(3.6, "key Ins") + at(3.7, "key Left") + at(3.8, "snapshot " + dir.file("shot.png")) +
                               at(3.9, "key Esc") + at(4.0, "quit");
    const e2e::ProgramRun run = runScript(dir, "tone:220:0.6", script);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    expectGolden(loadScreen(dir, "shot.png"), "views_prompt.png");
}

TEST(ViewsGolden, SpectrumFileShownAtStartUp) {
    e2e::WorkDir dir;
    // A 500 Hz tone with falling harmonics over a little noise.
    std::array<std::int32_t, 512> power{};
    for (std::size_t i = 0; i < power.size(); ++i) power[i] = static_cast<std::int32_t>(20 + (i * 7919) % 50);
    for (int h = 1; h <= 6; ++h) {
        const auto bin = static_cast<std::size_t>(std::lround(500.0 * h * 1024 / 10309.0));
        // A loaded spectrum is shown at the gain of a full-scale block.
        power[bin] = static_cast<std::int32_t>(2.0e9 / 256 / (h * h));
        power[bin - 1] = power[bin + 1] = power[bin] / 4;
    }
    dir.write("tone500.spc", views::spcText(power, 10309.0));
    const e2e::ProgramRun run =
        runScript(dir, "silence", at(2.0, kRestMove) + at(2.5, "snapshot " + dir.file("shot.png")) + at(3.0, "quit"),
                  {"tone500.spc"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    expectGolden(loadScreen(dir, "shot.png"), "views_spc_start.png");
}

}  // namespace
