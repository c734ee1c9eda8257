#pragma once

#include <cstddef>
#include <istream>
#include <string>

#include "views/ViewData.h"

namespace views {

// The .osc file: all 1024 samples of the latest block, with the time of each.

// The whole file for the samples at the given rate.
[[nodiscard]] std::string oscText(const ScopeSamples& samples, double effectiveRate);

// Sets every sample to 0, then stores the second number of each row in order and gives the
// number of rows stored; rows beyond the 1024th are ignored. A row is a line that starts with a
// number and an integer separated by blanks or tabs. The card gives nothing outside -128..127,
// so a sample beyond that is taken as the nearest end, and the trace stays inside its panel.
std::size_t readOsc(std::istream& input, ScopeSamples& samples);

// Reads the named file; false, and the samples unchanged, when it cannot be opened.
bool loadOsc(const std::string& path, ScopeSamples& samples);

}  // namespace views
