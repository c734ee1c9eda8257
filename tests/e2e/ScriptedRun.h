#pragma once
// Headless runs driven by a script of timed inputs, bounded in time, with the snapshots the
// script asks for; and small audio files whose samples reach the card unchanged.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "e2e/E2eSupport.h"
#include "e2e/ScreenCheck.h"
#include "support/MonoWav.h"

namespace e2e {

// The card's rate at the default SampleRate (time constant 159, 1 000 000 / 97 samples per
// second, rounded down): a file at this rate is read without resampling.
inline constexpr int kCardRate = 10309;
// No scripted run needs more than this; a run that hangs ends with exit code 124.
inline constexpr int kRunLimitSeconds = 120;

// Runs the program headless with a script; the run ends at `seconds` or when the script ends
// it (omit seconds for a run that only the script's Esc can end).
inline ProgramRun runScripted(const WorkDir& dir, const std::string& input, const std::string& script,
                              std::optional<double> seconds, std::vector<std::string> extra = {}) {
    dir.write("input.script", script);
    std::vector<std::string> args = {std::to_string(kRunLimitSeconds),
                                     KORAVEL_BINARY,
                                     "--headless",
                                     "--input=" + input,
                                     "--script=" + dir.file("input.script"),
                                     "--log=" + dir.file("frames.log")};
    if (seconds) args.push_back("--seconds=" + std::to_string(*seconds));
    args.insert(args.end(), extra.begin(), extra.end());
    return runProgram(dir, args, "timeout");
}

// Lines of a script.
inline std::string scriptLine(double t, const std::string& action) {
    std::ostringstream line;
    line << "at " << t << " " << action << "\n";
    return line.str();
}
inline std::string snapshotLine(double t, const WorkDir& dir, const std::string& name) {
    return scriptLine(t, "snapshot " + dir.file(name));
}

// A snapshot the script wrote into dir.
inline Screen snapshotIn(const WorkDir& dir, const std::string& name) {
    std::string error;
    auto screen = Screen::load(dir.file(name), &error);
    if (!screen) {
        ADD_FAILURE() << error;
        return Screen(
            host::RgbImage{kScreenWidth, kScreenHeight, std::vector<std::uint8_t>(kScreenWidth * kScreenHeight * 3)});
    }
    return *screen;
}

// Mono 16-bit PCM. A sample of v * 256 reaches the card's converter as v exactly
// (v / 128 of full scale, times 128).
inline void writeWav16(const std::string& path, int rate, const std::vector<std::int16_t>& samples) {
    test_support::writeMonoWav(path, samples, static_cast<std::uint32_t>(rate));
}

// Builds a sound at the card's rate, piece after piece, in card sample units (-128..127). Each
// piece lasts whole blocks of 1024 samples, as the card takes them. A file is heard from the
// first block the program asks for, 1.136 machine seconds into a run with the default settings:
// file time t is about machine time 1.136 + t, the clock of a script.
class CardSound {
public:
    // About `seconds` of a sine of the given frequency and peak, rounded to whole card units.
    CardSound& tone(double frequency, double peak, double seconds) {
        const auto n = static_cast<std::size_t>(std::lround(seconds * kCardRate / 1024.0)) * 1024;
        for (std::size_t i = 0; i < n; ++i) {
            const double v = peak * std::sin(phase_);
            phase_ += 2 * std::numbers::pi * frequency / kCardRate;
            samples_.push_back(static_cast<std::int16_t>(std::lround(v) * 256));
        }
        return *this;
    }
    CardSound& silence(double seconds) { return tone(0.0, 0.0, seconds); }
    void write(const std::string& path) const { writeWav16(path, kCardRate, samples_); }

private:
    std::vector<std::int16_t> samples_;
    double phase_ = 0.0;
};

}  // namespace e2e
