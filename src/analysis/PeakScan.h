#pragma once

#include <array>
#include <cstdint>

#include "analysis/PitchResult.h"

namespace analysis {

// The peaks of a power spectrum that are stronger than a 32nd of the strongest peak seen so
// far, in ascending order, at most kMaxCandidates of them (later peaks still count for the
// strongest), and the strongest peak itself. Bins are 1-based. A full list first sheds the
// candidates that the strongest peak so far rules out.
struct PeakScan {
    std::int64_t strongestPower = 1;
    std::uint16_t strongestBin = 1;
    std::uint16_t stored = 0;
    std::array<std::uint16_t, kMaxCandidates> candidates{};
};

// A peak is the last bin of a strict rise that is followed by a strict fall; bin 1 and the
// last bin never are. Powers compare as signed 32-bit numbers.
void scanPeaks(const std::int32_t* power, unsigned bins, PeakScan& scan) noexcept;

}  // namespace analysis
