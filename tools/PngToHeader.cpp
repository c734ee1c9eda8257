// Turns a PNG picture into a C++ header of its pixels as 8-bit red, green, blue, alpha
// quadruples, row after row from the top left, for the live window's icon.
//
// usage: PngToHeader <icon.png> <WindowIcon.h>

#include <png.h>

#include <cstdio>
#include <fstream>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: PngToHeader <icon.png> <header.h>\n");
        return 2;
    }
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, argv[1])) {
        std::fprintf(stderr, "PngToHeader: %s: %s\n", argv[1], image.message);
        return 1;
    }
    image.format = PNG_FORMAT_RGBA;
    std::vector<png_byte> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) {
        std::fprintf(stderr, "PngToHeader: %s: %s\n", argv[1], image.message);
        return 1;
    }
    std::ofstream out(argv[2]);
    out << "// Generated from " << argv[1] << " by tools/PngToHeader.cpp; do not edit.\n"
        << "#pragma once\n\n#include <cstdint>\n\nnamespace host {\n\n"
        << "inline constexpr int kWindowIconWidth = " << image.width << ";\n"
        << "inline constexpr int kWindowIconHeight = " << image.height << ";\n"
        << "// Red, green, blue, alpha; row after row from the top left.\n"
        << "inline constexpr std::uint8_t kWindowIconRgba[] = {";
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out << (i % 16 == 0 ? "\n    " : " ") << static_cast<unsigned>(pixels[i]) << ',';
    }
    out << "\n};\n\n}  // namespace host\n";
    out.close();
    if (!out) {
        std::fprintf(stderr, "PngToHeader: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
