#pragma once
// The screen read straight from the card's planes, past the graphics controller, so a check
// never depends on the code it checks; and pixels painted straight into them.
#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>
#include <vector>

#include "machine/Vga.h"

namespace test_support {

inline constexpr int kScreenWidth = 640;
inline constexpr int kScreenHeight = 480;

using Pixel = std::pair<int, int>;  // x, y
using PixelSet = std::set<Pixel>;

// The colour index of one pixel.
inline int planarPixel(const machine::Vga& vga, int x, int y) {
    const auto offset = static_cast<std::uint16_t>(y * 80 + x / 8);
    const int bit = 7 - x % 8;
    int colour = 0;
    for (int plane = 0; plane < 4; ++plane)
        if (vga.planeByte(plane, offset) >> bit & 1) colour |= 1 << plane;
    return colour;
}

// Paints one pixel straight into the planes.
inline void setPlanarPixel(machine::Vga& vga, int x, int y, int colour) {
    const auto offset = static_cast<std::uint16_t>(y * 80 + x / 8);
    const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
    for (int plane = 0; plane < 4; ++plane) {
        const std::uint8_t old = vga.planeByte(plane, offset);
        vga.setPlaneByte(plane, offset, static_cast<std::uint8_t>((colour >> plane & 1) ? old | bit : old & ~bit));
    }
}

// The colour index of every pixel, 640 x 480, row by row.
class PlanarPicture {
public:
    explicit PlanarPicture(const machine::Vga& vga) : colours_(kScreenWidth * kScreenHeight) {
        for (int y = 0; y < kScreenHeight; ++y)
            for (int byte = 0; byte < kScreenWidth / 8; ++byte) {
                const auto offset = static_cast<std::uint16_t>(y * 80 + byte);
                for (int plane = 0; plane < 4; ++plane) {
                    const std::uint8_t bits = vga.planeByte(plane, offset);
                    for (int b = 0; b < 8; ++b)
                        if (bits >> (7 - b) & 1)
                            colours_[index(byte * 8 + b, y)] |= static_cast<std::uint8_t>(1 << plane);
                }
            }
    }

    [[nodiscard]] int at(int x, int y) const { return colours_[index(x, y)]; }
    [[nodiscard]] const std::vector<std::uint8_t>& colours() const { return colours_; }
    friend bool operator==(const PlanarPicture&, const PlanarPicture&) = default;

    // Every pixel of this colour.
    [[nodiscard]] PixelSet withColour(int colour) const {
        PixelSet set;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (at(x, y) == colour) set.insert({x, y});
        return set;
    }
    // Every pixel that differs from the background colour.
    [[nodiscard]] PixelSet notColour(int background) const {
        PixelSet set;
        for (int y = 0; y < kScreenHeight; ++y)
            for (int x = 0; x < kScreenWidth; ++x)
                if (at(x, y) != background) set.insert({x, y});
        return set;
    }

private:
    static std::size_t index(int x, int y) { return static_cast<std::size_t>(y * kScreenWidth + x); }
    std::vector<std::uint8_t> colours_;
};

}  // namespace test_support
