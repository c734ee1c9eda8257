#include "views/OscFile.h"

#include <algorithm>
#include <cstdint>

#include "settings/LineReader.h"
#include "settings/ValueParsers.h"
#include "views/DataFileInput.h"
#include "views/DataFileNumbers.h"

namespace views {

namespace {

constexpr std::int32_t kLowestSample = -128;
constexpr std::int32_t kHighestSample = 127;

}  // namespace

std::string oscText(const ScopeSamples& samples, double effectiveRate) {
    std::string text;
    text.reserve(64 + ScopeSamples::kLength * 20);
    text += ";Time, s\tAmplitude, a.u.";
    text += kLineEnd;
    text += ';';
    text.append(32, '-');
    text += kLineEnd;
    for (std::size_t i = 0; i < ScopeSamples::kLength; ++i) {
        text += formatFixed(static_cast<double>(i) / effectiveRate, 2, 6);
        text += '\t';
        text += formatInt(samples.values[i], 6);
        text += kLineEnd;
    }
    return text;
}

std::size_t readOsc(std::istream& input, ScopeSamples& samples) {
    samples.values.fill(0);
    settings::LineReader lines(input);
    std::string line;
    std::size_t stored = 0;
    while (stored < ScopeSamples::kLength && lines.next(line)) {
        std::string_view rest = line;
        const auto time = readNumberField(nextWord(rest));
        const auto sample = settings::parseInteger(nextWord(rest));
        if (time && sample) {
            samples.values[stored++] = static_cast<std::int16_t>(std::clamp(*sample, kLowestSample, kHighestSample));
        }
    }
    return stored;
}

bool loadOsc(const std::string& path, ScopeSamples& samples) {
    return readDataFile(path, [&samples](std::istream& file) { readOsc(file, samples); });
}

}  // namespace views
