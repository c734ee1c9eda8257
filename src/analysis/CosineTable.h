#pragma once

#include <cstdint>

namespace analysis {

// Fills the quarter-wave cosine table of a frame of the given length: entry i (1-based,
// i = 1..length/4) is Round(cos(2*pi*i/length) * 32767), stored at table[i - 1]. The sine of
// 2*pi*i/length is entry length/4 - i of the same table.
void buildCosineTable(std::int16_t* table, std::uint16_t length) noexcept;

// Entry i (1-based) of a quarter-wave cosine table.
[[nodiscard]] inline std::int16_t cosineEntry(const std::int16_t* table, unsigned i) noexcept { return table[i - 1]; }

}  // namespace analysis
