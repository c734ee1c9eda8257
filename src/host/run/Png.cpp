/*
 * Turns RGB pixels into a PNG file and back through libpng's simplified API, whose functions are
 * looked up at run time. Each call loads the library for itself and reports a failed load like any
 * other failure, as text. Writing encodes wholly in memory before the target is opened, so an
 * encoding error leaves the target untouched.
 */
#include "host/run/Png.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <png.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "host/base/FifoWait.h"
#include "host/outputs/OutputCheck.h"
#include "views/SafeFileWrite.h"

namespace host {
namespace {

// libpng, loaded for as long as a picture is written or read rather than with the program: a
// run that writes no picture never maps it, nor the zlib it brings, and starts that much sooner
// (a batch of short files is mostly starts).
class PngLibrary {
public:
    // RTLD_NOW resolves the library's own symbols here, so a broken installation shows as an error
    // before any picture work starts.
    PngLibrary() : handle_(dlopen("libpng16.so.16", RTLD_NOW | RTLD_LOCAL)) {
        if (handle_ == nullptr) {
            error_ = dlerror();
            return;
        }
        // The chain stops at the first name not found, so dlerror() speaks of that one and the
        // later pointers stay null. Call through them only while error() is empty.
        if (!find(writeToMemory, "png_image_write_to_memory") || !find(free, "png_image_free") ||
            !find(beginReadFromFile, "png_image_begin_read_from_file") || !find(finishRead, "png_image_finish_read"))
            error_ = dlerror();
    }
    ~PngLibrary() {
        if (handle_ != nullptr) dlclose(handle_);
    }
    // A copy would close the same handle twice.
    PngLibrary(const PngLibrary&) = delete;
    PngLibrary& operator=(const PngLibrary&) = delete;

    // Empty when every function was found, else what the system said.
    const std::string& error() const { return error_; }

    // decltype takes the signatures from png.h without calling the functions, so the program needs
    // no link to libpng.
    decltype(&png_image_write_to_memory) writeToMemory = nullptr;
    decltype(&png_image_free) free = nullptr;
    decltype(&png_image_begin_read_from_file) beginReadFromFile = nullptr;
    decltype(&png_image_finish_read) finishRead = nullptr;

private:
    template <typename Function>
    bool find(Function& function, const char* name) {
        function = reinterpret_cast<Function>(dlsym(handle_, name));
        return function != nullptr;
    }

    void* handle_;
    std::string error_;
};

}  // namespace

std::string writePng(const std::string& path, const RgbImage& image) {
    // libpng reads width * height * 3 bytes without knowing the vector's size: 640 by 480 needs
    // 921600. Widening the width first keeps the product from wrapping in unsigned.
    if (image.width == 0 || image.height == 0 || image.rgb.size() != std::size_t{image.width} * image.height * 3) {
        return "image size does not match its pixels";
    }
    if (const std::string why = cannotCreate(path); !why.empty()) return "cannot write " + path + ": " + why;
    const PngLibrary library;
    if (!library.error().empty()) return "cannot write " + path + ": " + library.error();
    png_image png;
    // libpng requires the structure zeroed, with only the version set, before its first use.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = image.width;
    png.height = image.height;
    png.format = PNG_FORMAT_RGB;
    // Made in memory first, then written whole in place of an older file, which stays as it was
    // when the write fails.
    png_alloc_size_t size = 0;
    // With a null buffer this call only stores the needed byte count in size; the second call
    // fills a buffer of that size. Row stride 0 means rows packed without gaps.
    if (library.writeToMemory(&png, nullptr, &size, 0, image.rgb.data(), 0, nullptr) == 0) {
        std::string reason = png.message;
        library.free(&png);
        return "cannot write " + path + ": " + reason;
    }
    std::vector<char> bytes(size);
    if (library.writeToMemory(&png, bytes.data(), &size, 0, image.rgb.data(), 0, nullptr) == 0) {
        std::string reason = png.message;
        library.free(&png);
        return "cannot write " + path + ": " + reason;
    }
    const std::string_view content(bytes.data(), size);
    // A target that cannot be replaced by a new file is opened and written in place instead.
    if (views::notReplaceable(path).empty()) {
        const views::WriteOutcome outcome = views::writeFileSafely(path, content);
        return outcome.written ? std::string() : "cannot write " + path + ": " + outcome.reason;
    }
    std::string why;
    const int descriptor = openWaitingForPeer(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, why);
    if (descriptor < 0) return "cannot write " + path + ": " + why;
    std::FILE* file = ::fdopen(descriptor, "wb");
    if (file == nullptr) {
        ::close(descriptor);
        return "cannot write " + path + ": " + std::strerror(errno);
    }
    // fclose runs even after a short write: it releases the descriptor and flushes buffered bytes,
    // so a full disk may only show there.
    const bool wrote = std::fwrite(content.data(), 1, content.size(), file) == content.size();
    const bool closed = std::fclose(file) == 0;
    return wrote && closed ? std::string() : "cannot write " + path + ": " + std::strerror(errno);
}

std::optional<RgbImage> readPng(const std::string& path, std::string* error) {
    const PngLibrary library;
    if (!library.error().empty()) {
        if (error) *error = "cannot read " + path + ": " + library.error();
        return std::nullopt;
    }
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    // The message may point into png itself, so it is copied before the free.
    auto fail = [&](const char* what) -> std::optional<RgbImage> {
        if (error) *error = "cannot read " + path + ": " + what;
        library.free(&png);
        return std::nullopt;
    };
    if (library.beginReadFromFile(&png, path.c_str()) == 0) return fail(png.message);
    // Set between the two calls: the first fills in the file's own format, and both PNG_IMAGE_SIZE
    // and the conversion go by this field.
    png.format = PNG_FORMAT_RGB;
    RgbImage image;
    image.width = png.width;
    image.height = png.height;
    image.rgb.resize(PNG_IMAGE_SIZE(png));
    // Without a background colour, transparent pixels are blended onto what the buffer holds, here
    // the zeros from resize, so they come out over black. Success also frees png's internal state.
    if (library.finishRead(&png, nullptr, image.rgb.data(), 0, nullptr) == 0) {
        return fail(png.message);
    }
    return image;
}

}  // namespace host
