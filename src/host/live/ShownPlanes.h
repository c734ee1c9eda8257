#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "machine/Vga.h"

namespace host {

// The video memory and colours the last picture was rendered from, to tell which of the rows
// written since then differ from it. Most rows a frame writes end as they were: the readout's
// text is erased and drawn again with one digit changed, a marker is drawn over itself. Those
// need neither rendering nor comparing pixel by pixel.
class ShownPlanes {
public:
    // Of the rows written since the last picture, those that now differ from it, taken as shown.
    // Every row written differs while nothing is known (at first, and after forget()), and after
    // a change of colours.
    machine::Vga::Rows differing(const machine::Vga& vga, const machine::Vga::Rows& written);
    // The window shows nothing known any more (it was opened again).
    void forget() { known_ = false; }

private:
    std::vector<std::uint32_t> planes_ =
        std::vector<std::uint32_t>(std::size_t{machine::Vga::kBytesPerRow} * machine::Vga::kHeight);
    std::array<std::uint32_t, 16> colours_{};
    bool known_ = false;
};

}  // namespace host
