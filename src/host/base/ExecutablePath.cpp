#include "host/base/ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace host {

std::string executablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
    if (!error) return path.string();
    // A folder on the way that the user may not look into defeats resolving the links, but the
    // system still tells the path it started the program from.
    const std::filesystem::path started = std::filesystem::read_symlink("/proc/self/exe", error);
    return error || !started.is_absolute() ? std::string() : started.string();
}

}  // namespace host
