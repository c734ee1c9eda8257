#pragma once
// Measuring what an audio source gives: reading it out, finding its pitch.
#include <cmath>
#include <cstddef>
#include <numbers>
#include <vector>

#include "machine/AudioSource.h"

namespace host::testing {

// Reads until the source ends (or `limit` samples) in blocks of `block`.
inline std::vector<float> readAll(machine::AudioSource& source, unsigned rate, std::size_t block = 1024,
                                  std::size_t limit = 10'000'000) {
    std::vector<float> all;
    std::vector<float> buffer(block);
    while (all.size() < limit && !source.ended()) {
        const std::size_t got = source.read(buffer.data(), block, rate);
        all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < block) break;
    }
    return all;
}

inline std::vector<float> readSome(machine::AudioSource& source, unsigned rate, std::size_t n) {
    std::vector<float> out(n);
    out.resize(source.read(out.data(), n, rate));
    return out;
}

// Frequency from the rising zero crossings, each placed between its two samples.
inline double zeroCrossingFrequency(const std::vector<float>& s, unsigned rate) {
    double first = -1.0;
    double last = -1.0;
    int crossings = 0;
    for (std::size_t i = 1; i < s.size(); ++i) {
        if (s[i - 1] < 0.0f && s[i] >= 0.0f) {
            const double at = static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]);
            if (first < 0.0) first = at;
            last = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * static_cast<double>(rate) / (last - first);
}

// Magnitude of the component at `frequency` over samples [from, from + n), Hann-windowed and
// scaled so that a sine of amplitude A reads about A.
inline double componentAt(const std::vector<float>& s, std::size_t from, std::size_t n, unsigned rate,
                          double frequency) {
    double re = 0.0;
    double im = 0.0;
    double windowSum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const double w =
            0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(n - 1));
        const double angle = 2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate;
        re += w * s[from + i] * std::cos(angle);
        im += w * s[from + i] * std::sin(angle);
        windowSum += w;
    }
    return 2.0 * std::hypot(re, im) / windowSum;
}

// The strongest frequency within +-span cents of `around`: a search in whole cents, then in
// fiftieths of a cent around the best.
inline double peakNear(const std::vector<float>& s, std::size_t from, std::size_t n, unsigned rate, double around,
                       double span = 60.0) {
    const auto search = [&](double centre, double half, double step) {
        double best = centre;
        double bestLevel = -1.0;
        for (double c = -half; c <= half; c += step) {
            const double f = centre * std::pow(2.0, c / 1200.0);
            const double level = componentAt(s, from, n, rate, f);
            if (level > bestLevel) {
                bestLevel = level;
                best = f;
            }
        }
        return best;
    };
    return search(search(around, span, 1.0), 1.0, 0.02);
}

inline double centsBetween(double f, double reference) { return 1200.0 * std::log2(f / reference); }

}  // namespace host::testing
