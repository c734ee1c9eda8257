#pragma once

#include <cstddef>
#include <cstdint>
#include <istream>
#include <span>
#include <string>

namespace views {

// The .spc file: the power spectrum of one frame, one row per bin with its frequency, its
// amplitude and its level in dB below the strongest bin.
inline constexpr std::size_t kSpcBins = 512;

// The whole file for the bins power[0..511] (fewer when the span is shorter) at the given rate.
// A value of 0 counts as 1, so every level is finite; a negative value counts by its magnitude.
[[nodiscard]] std::string spcText(std::span<const std::int32_t> power, double effectiveRate);

// Stores the amplitude of each row, squared and rounded, in power[0], power[1], ... and gives
// the number of rows stored; later entries keep their values and rows beyond the span are
// ignored. A row is a line that starts with three numbers separated by blanks or tabs.
std::size_t readSpc(std::istream& input, std::span<std::int32_t> power);

// Reads the named file; false, and nothing changed, when it cannot be opened.
bool loadSpc(const std::string& path, std::span<std::int32_t> power);

}  // namespace views
