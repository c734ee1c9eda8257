#include "host/Png.h"

#include <png.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "views/SafeFileWrite.h"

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
    // Made in memory first, then written whole in place of an older file, which stays as it was
    // when the write fails.
    png_alloc_size_t size = 0;
    if (png_image_write_to_memory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr) == 0) {
        std::string reason = png.message;
        png_image_free(&png);
        return "cannot write " + path + ": " + reason;
    }
    std::vector<char> bytes(size);
    if (png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgb.data(), 0, nullptr) == 0) {
        std::string reason = png.message;
        png_image_free(&png);
        return "cannot write " + path + ": " + reason;
    }
    const std::string_view content(bytes.data(), size);
    if (views::notReplaceable(path).empty()) {
        const views::WriteOutcome outcome = views::writeFileSafely(path, content);
        return outcome.written ? std::string() : "cannot write " + path + ": " + outcome.reason;
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr) return "cannot write " + path + ": " + std::strerror(errno);
    const bool wrote = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    const bool closed = std::fclose(file) == 0;
    return wrote && closed ? std::string() : "cannot write " + path + ": " + std::strerror(errno);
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
