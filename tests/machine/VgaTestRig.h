#pragma once
// A VGA card and its BIOS on a bus driven by a clock that moves only when told, reached through
// ports and video memory as the program reaches them.
#include <cstdint>
#include <vector>

#include "machine/Clock.h"
#include "machine/IoBus.h"
#include "machine/Vga.h"
#include "machine/VideoBios.h"
#include "machine/VirtualClock.h"

namespace machine::vga_test {

struct VgaRig {
    VirtualClock clock;
    IoBus bus{clock};
    Vga vga{bus, clock};
    VideoBios bios{vga};

    void graphics(std::uint8_t index, std::uint8_t value) {
        bus.outw(0x3CE, static_cast<std::uint16_t>(value << 8 | index));
    }
    void mapMask(std::uint8_t planes) { bus.outw(0x3C4, static_cast<std::uint16_t>(planes << 8 | 0x02)); }

    // The colour index of pixel (x, y), straight from the planes.
    int pixel(int x, int y) const {
        const auto offset = static_cast<std::uint16_t>(y * 80 + x / 8);
        const int bit = 7 - x % 8;
        int colour = 0;
        for (int plane = 0; plane < 4; ++plane) colour |= ((vga.planeByte(plane, offset) >> bit) & 1) << plane;
        return colour;
    }

    std::vector<std::uint32_t> picture() const {
        std::vector<std::uint32_t> rgb(static_cast<std::size_t>(Vga::kWidth) * Vga::kHeight);
        vga.render(rgb.data());
        return rgb;
    }
};

// The 16 colours of mode 12h with the BIOS palette, as 8-bit RGB.
inline constexpr std::uint32_t kDefaultColours[16] = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

}  // namespace machine::vga_test
