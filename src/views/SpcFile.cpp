#include "views/SpcFile.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "settings/LineReader.h"
#include "views/DataFileInput.h"
#include "views/DataFileNumbers.h"

namespace views {

namespace {

constexpr double kDecibelsPerNeper = 4.342945;  // 10 / ln 10

// The magnitude as a 64-bit value, so that the most negative 32-bit value has one.
std::int64_t magnitude(std::int32_t value) {
    const std::int64_t wide = value;
    return wide < 0 ? -wide : wide;
}

// Round(a * a) held to the 32-bit range: an amplitude beyond 46340.95 saturates.
std::int32_t powerOfAmplitude(double amplitude) {
    const double rounded = std::nearbyint(amplitude * amplitude);
    constexpr double kLargest = std::numeric_limits<std::int32_t>::max();
    if (!(rounded < kLargest)) {
        return std::numeric_limits<std::int32_t>::max();
    }
    return static_cast<std::int32_t>(rounded);
}

}  // namespace

std::string spcText(std::span<const std::int32_t> power, double effectiveRate) {
    const std::size_t bins = std::min(power.size(), kSpcBins);
    std::int64_t largest = 1;
    for (std::size_t i = 0; i < bins; ++i) {
        largest = std::max<std::int64_t>(largest, power[i]);
    }

    std::string text;
    text.reserve(64 + bins * 40);
    text += ";Frequency, Hz\tAmplitud\tMagnitude, dB";
    text += kLineEnd;
    text += ';';
    text.append(39, '-');
    text += kLineEnd;
    for (std::size_t i = 0; i < bins; ++i) {
        const std::int64_t value = std::max<std::int64_t>(magnitude(power[i]), 1);
        const double frequency = static_cast<double>(i) * effectiveRate / 1024.0;
        const double amplitude = std::sqrt(static_cast<double>(value));
        const double level = std::log(static_cast<double>(value) / static_cast<double>(largest)) * kDecibelsPerNeper;
        text += formatFixed(frequency, 4, 2);
        text += "\t\t";
        text += formatFixed(amplitude, 7, 3);
        text += "\t\t";
        text += formatFixed(level, 2, 3);
        text += kLineEnd;
    }
    return text;
}

std::size_t readSpc(std::istream& input, std::span<std::int32_t> power) {
    settings::LineReader lines(input);
    std::string line;
    std::size_t stored = 0;
    while (stored < power.size() && lines.next(line)) {
        std::string_view rest = line;
        const auto frequency = readNumberField(nextWord(rest));
        const auto amplitude = readNumberField(nextWord(rest));
        const auto level = readNumberField(nextWord(rest));
        if (frequency && amplitude && level) {
            power[stored++] = powerOfAmplitude(*amplitude);
        }
    }
    return stored;
}

bool loadSpc(const std::string& path, std::span<std::int32_t> power) {
    return readDataFile(path, [power](std::istream& file) { readSpc(file, power); });
}

}  // namespace views
