#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "analysis/PitchResult.h"
#include "machine/Clock.h"

namespace app {

// What one frame cycle showed: the block's figures and the result the indicators drew, before
// an out-of-range result is put back.
struct FrameReport {
    std::uint64_t frame = 0;      // 1 for the first frame cycle of the run
    machine::Nanos handOver = 0;  // machine time when the card handed the block over
    std::int16_t peakMax = 0;     // largest sample before scaling
    double gain = 1.0;            // the power of two the block was scaled by
    double effectiveRate = 0.0;   // samples per second of the block
    const analysis::PitchResult* result = nullptr;
    // Seconds of the block the card had handed over before this frame's transfer began: 0 when
    // the block is that transfer, (1024 - step) / rate in the frames of a shorter analysis step.
    double heardBefore = 0.0;
};

// Watchers the surroundings of the program may install; the program works the same without
// them. Both run inside the frame cycle, so they must not draw or wait.
struct ProgramHooks {
    // Once, just before the frame cycle first asks the card for a block.
    std::function<void()> listening;
    // Each block as the card handed it over (signed samples, -128..127), before any analysis: with
    // a step shorter than the block, from the third frame on, the step's samples that end it.
    std::function<void(std::span<const std::int16_t> block, double effectiveRate)> blockCaptured;
    // After the indicators and the view have shown the frame.
    std::function<void(const FrameReport&)> frameShown;
    // Asked once a frame: why the card's input gives no sound (a capture device that cannot be
    // opened or went away), or empty while it works. The window says so while it lasts.
    std::function<std::string()> inputUnavailable;
};

}  // namespace app
