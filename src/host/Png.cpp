#include "host/Png.h"

#include <png.h>

#include <cstring>

namespace host {

std::string writePng(const std::string& path, const RgbImage& image) {
    if (image.width == 0 || image.height == 0 ||
        image.rgb.size() != std::size_t{image.width} * image.height * 3) {
        return "image size does not match its pixels";
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    if (png_image_write_to_file(&png, path.c_str(), 0, image.rgb.data(), 0, nullptr) == 0) {
        std::string reason = png.message;
        png_image_free(&png);
        return "cannot write " + path + ": " + reason;
    }
    return {};
}

std::optional<RgbImage> readPng(const std::string& path, std::string* error) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    auto fail = [&](const char* what) -> std::optional<RgbImage> {
        if (error) *error = "cannot read " + path + ": " + what;
        png_image_free(&png);
        return std::nullopt;
    };
    if (png_image_begin_read_from_file(&png, path.c_str()) == 0) return fail(png.message);
    png.format = PNG_FORMAT_RGB;
    RgbImage image;
    image.width = png.width;
    image.height = png.height;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    if (png_image_finish_read(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        return fail(png.message);
    }
    return image;
}

}  // namespace host
