#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>

#include "analysis/FftPlan.h"

namespace analysis {

// Everything the spectral analysis of one block needs: the work buffer the capture writes
// into (turned into the spectrum in place), the power spectrum, the window and quarter-wave
// cosine tables, the normalisation gain and the block's extremes, and the 0 dB reference.
struct AnalysisFrame {
    std::unique_ptr<std::int16_t[]> samples;  // length values; after Analyse length/2 complex
    std::unique_ptr<std::int32_t[]> power;    // length/2 values, re^2 + im^2 per bin
    std::uint16_t length = 0;
    std::int16_t fullScaleMax = 0;
    std::int16_t fullScaleMin = 0;
    double gain = 1.0;
    std::int16_t peakMax = 0;
    std::int16_t peakMin = 0;
    std::uint8_t windowKind = 0;
    std::unique_ptr<std::int16_t[]> window;    // length values, Q15
    std::unique_ptr<std::int16_t[]> cosTable;  // length/4 values: entry i at index i - 1
    double referencePower = 0.0;
    FftPlan fftPlan;  // what the fast transform precomputes
};

// The frame asks for this many bytes per sample of its length before it allocates anything.
inline constexpr std::size_t kFrameBytesPerSample = 14;
inline constexpr std::size_t kUnlimitedMemory = std::numeric_limits<std::size_t>::max();

// Shortest frame length accepted: below it the quarter-wave table has too few entries for the
// transform's fixed passes.
inline constexpr std::uint16_t kMinFrameLength = 32;

// Builds the frame for the largest power of two not above the requested length, with the
// given window kind and nominal sample range, and calibrates its 0 dB reference. Returns the
// address of samples, or null (nothing allocated, frame empty) when fewer than 14 bytes per
// sample are free in largestFreeBlock or an allocation fails, when the length is below 32, or
// when the window kind is not one of the eight.
std::int16_t* FrameCreate(AnalysisFrame& frame, std::uint16_t requestedLength, std::uint8_t windowKind,
                          std::int16_t fullScaleMax, std::int16_t fullScaleMin,
                          std::size_t largestFreeBlock = kUnlimitedMemory);

// Releases the frame's arrays; the frame is empty afterwards.
void FrameDestroy(AnalysisFrame& frame) noexcept;

// Rebuilds the window for the kind; referencePower stays as it was. A kind outside 0..7 is
// refused (false) and leaves the frame unchanged.
bool SetWindowKind(AnalysisFrame& frame, std::uint8_t kind) noexcept;

}  // namespace analysis
