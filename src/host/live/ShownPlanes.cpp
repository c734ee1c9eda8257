#include "host/live/ShownPlanes.h"

#include <algorithm>

namespace host {

machine::Vga::Rows ShownPlanes::differing(const machine::Vga& vga, const machine::Vga::Rows& written) {
    const std::array<std::uint32_t, 16> colours = vga.shownColours();
    const bool allDiffer = !known_ || colours != colours_;
    colours_ = colours;
    known_ = true;
    machine::Vga::Rows rows;
    for (int y = 0; y < machine::Vga::kHeight; ++y) {
        if (!written[y]) continue;
        const auto now = vga.packedRow(y);
        const auto shown = planes_.begin() + static_cast<std::ptrdiff_t>(y) * machine::Vga::kBytesPerRow;
        if (!allDiffer && std::equal(now.begin(), now.end(), shown)) continue;
        std::copy(now.begin(), now.end(), shown);
        rows.set(static_cast<std::size_t>(y));
    }
    return rows;
}

}  // namespace host
