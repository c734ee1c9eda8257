/*
 * Renders the emulated card's screen into 32-bit pixels and repacks them as the byte triples that
 * writePng takes.
 */
#include "host/run/ScreenImage.h"

#include <vector>

namespace host {

RgbImage captureScreen(const machine::Vga& vga) {
    constexpr std::size_t kPixels = std::size_t{machine::Vga::kWidth} * machine::Vga::kHeight;
    std::vector<std::uint32_t> xrgb(kPixels);
    vga.render(xrgb.data());
    RgbImage image;
    image.width = machine::Vga::kWidth;
    image.height = machine::Vga::kHeight;
    image.rgb.resize(kPixels * 3);
    // The top byte is dropped: 0x00FF8040 becomes FF, 80, 40. The narrowing casts keep just the
    // low eight bits of each shift.
    for (std::size_t i = 0; i < kPixels; ++i) {
        image.rgb[3 * i] = static_cast<std::uint8_t>(xrgb[i] >> 16);
        image.rgb[3 * i + 1] = static_cast<std::uint8_t>(xrgb[i] >> 8);
        image.rgb[3 * i + 2] = static_cast<std::uint8_t>(xrgb[i]);
    }
    return image;
}

std::string writeScreenPng(const machine::Vga& vga, const std::string& path) {
    return writePng(path, captureScreen(vga));
}

}  // namespace host
