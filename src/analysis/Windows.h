#pragma once

#include <cstdint>

namespace analysis {

// The eight window shapes a frame can be built with. The pitch interpolation is tuned for the
// Hann window, which is the one the tuner always uses.
enum WindowKind : std::uint8_t {
    WindowRectangular = 0,
    WindowTriangular = 1,
    WindowHann = 2,
    WindowHamming = 3,
    WindowBlackman = 4,
    WindowParabolic = 5,
    WindowGauss = 6,
    WindowGaussZeroEdge = 7,
};

inline constexpr std::uint8_t kWindowKindCount = 8;

// Fills length Q15 values (32767 is 1.0) for the kind, symmetric about the middle; false, with
// the table untouched, for a kind outside 0..7.
bool buildWindow(std::int16_t* window, std::uint16_t length, std::uint8_t kind) noexcept;

}  // namespace analysis
