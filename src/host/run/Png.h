#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace host {

// A picture as 8-bit red, green, blue triples, row after row from the top left.
struct RgbImage {
    unsigned width = 0;
    unsigned height = 0;
    std::vector<std::uint8_t> rgb;  // width * height * 3 bytes
};

// Writes the image as an 8-bit RGB PNG. Returns an empty string on success, else the reason.
std::string writePng(const std::string& path, const RgbImage& image);

// Reads any PNG (palette, grey, alpha are converted) as RGB. On failure returns nothing and,
// when error is given, the reason.
std::optional<RgbImage> readPng(const std::string& path, std::string* error = nullptr);

}  // namespace host
