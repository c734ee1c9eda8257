// Feeds arbitrary bytes to the .osc reader as the contents of a waveform file: reading must end,
// store at most 1024 samples, all within the card's range, and zeros after the last row.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "views/OscFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    views::ScopeSamples samples;
    samples.values.fill(1000);
    const std::size_t stored = views::readOsc(input, samples);
    if (stored > samples.values.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < samples.values.size(); ++i) {
        const std::int16_t value = samples.values[i];
        if (value < -128 || value > 127 || (i >= stored && value != 0)) {
            std::abort();
        }
    }
    return 0;
}
