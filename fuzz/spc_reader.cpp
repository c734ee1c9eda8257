// Feeds arbitrary bytes to the .spc reader as the contents of a spectrum file: reading must end,
// store at most the 512 bins and only powers that an amplitude squared can give.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

#include "views/SpcFile.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream input(std::string(reinterpret_cast<const char*>(data), size));
    std::array<std::int32_t, views::kSpcBins> power{};
    power.fill(-1);
    const std::size_t stored = views::readSpc(input, power);
    if (stored > power.size()) {
        std::abort();
    }
    for (std::size_t i = 0; i < power.size(); ++i) {
        if ((i < stored) != (power[i] >= 0)) {
            std::abort();
        }
    }
    return 0;
}
