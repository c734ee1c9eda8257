#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace app {

// The values start-up derives once and everything after it only reads.
struct ProgramValues {
    std::string ProgramDir;        // folder of the executable, where data files go
    std::uint16_t ActualRate = 0;  // the rate the card's time constant really gives
    double EffectiveRate = 0.0;    // samples per second behind every frequency and time axis
    std::int16_t LowNote = 0;      // accepted note range, note-table indices
    std::int16_t HighNote = 0;
    double SmoothingFactor = 0.0;      // weight of the previous deviation, 0 <= value < 1
    double InterpolationFactor = 0.0;  // bin ratio to fraction of a bin
    // There is neither OS/2 nor Windows under this program, so the rate is always measured when
    // the settings ask for it.
    bool UnderOS2 = false;
    bool UnderWindows = false;
};

// The measurement is believed when it lies within a fifth of the rate the card was set to; a
// deviation of exactly a fifth still passes.
inline constexpr double kRateTolerance = 0.2;
[[nodiscard]] bool rateWithinTolerance(double effectiveRate, std::uint16_t actualRate);

// The rate without a measurement: the card's own, corrected by rateCorrection cents.
[[nodiscard]] double correctedRate(std::uint16_t actualRate, int rateCorrection);

// e to the minus one block duration over the time constant; 0 for no smoothing.
[[nodiscard]] double smoothingFactorOf(double timeConstant, double effectiveRate, unsigned blockLength = 1024);

// The folder of the running executable, where the data files go: everything up to the last
// drive colon or directory separator ("\" on DOS, "/" here), ending in a separator or a colon,
// or empty for a bare file name. "C:\APP.EXE" gives "C:\", "D:\TOOLS\APP.EXE" gives "D:\TOOLS\",
// "/usr/bin/koravel" gives "/usr/bin/" and "/koravel" gives "/".
//
// The whole folder is kept however long it is: a folder cut to a fixed length would name some
// other place, and the files would go there.
[[nodiscard]] std::string programDirOf(std::string_view executablePath);

}  // namespace app
