#pragma once

#include <cstdint>

namespace screen {

// The drawing routines take their coordinates as 16-bit integers: a value outside
// -32768..32767 arrives wrapped, as it would in a 16-bit register.
constexpr int word(int value) { return static_cast<int16_t>(value); }

}  // namespace screen
