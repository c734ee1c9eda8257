#include "analysis/AnalysisFrame.h"

#include <new>

#include "analysis/CosineTable.h"
#include "analysis/PowerSpectrum.h"
#include "analysis/Utilities.h"
#include "analysis/Windows.h"

namespace analysis {

namespace {

template <typename T>
std::unique_ptr<T[]> allocateArray(std::size_t count) {
    return std::unique_ptr<T[]>(new (std::nothrow) T[count]());
}

}  // namespace

std::int16_t* FrameCreate(AnalysisFrame& frame, std::uint16_t requestedLength, std::uint8_t windowKind,
                          std::int16_t fullScaleMax, std::int16_t fullScaleMin, std::size_t largestFreeBlock) {
    FrameDestroy(frame);
    const std::uint16_t length = HighestBit(requestedLength);
    if (length < kMinFrameLength || windowKind >= kWindowKindCount ||
        largestFreeBlock < kFrameBytesPerSample * length) {
        return nullptr;
    }

    AnalysisFrame built;
    built.length = length;
    built.gain = 1.0;
    built.samples = allocateArray<std::int16_t>(length);
    built.power = allocateArray<std::int32_t>(length / 2u);
    built.window = allocateArray<std::int16_t>(length);
    built.cosTable = allocateArray<std::int16_t>(length / 4u);
    if (!built.samples || !built.power || !built.window || !built.cosTable) {
        return nullptr;
    }
    buildCosineTable(built.cosTable.get(), length);
    if (!buildFftPlan(built.fftPlan, length, built.cosTable.get())) {
        return nullptr;
    }
    SetWindowKind(built, windowKind);
    built.fullScaleMax = fullScaleMax;
    built.fullScaleMin = fullScaleMin;
    Calibrate(built);

    frame = std::move(built);
    return frame.samples.get();
}

void FrameDestroy(AnalysisFrame& frame) noexcept { frame = AnalysisFrame{}; }

bool SetWindowKind(AnalysisFrame& frame, std::uint8_t kind) noexcept {
    if (!frame.window || !buildWindow(frame.window.get(), frame.length, kind)) {
        return false;
    }
    frame.windowKind = kind;
    return true;
}

}  // namespace analysis
