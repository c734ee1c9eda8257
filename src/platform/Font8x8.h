#pragma once

#include <array>
#include <cstdint>

namespace platform {

// The library's built-in 8x8 text font, 256 glyphs indexed by character code, each eight rows
// top to bottom with the most significant bit leftmost. The table is generated at build time
// from the VGA console font of the host system.
using Glyph8x8 = std::array<uint8_t, 8>;
const std::array<Glyph8x8, 256>& font8x8();

}  // namespace platform
