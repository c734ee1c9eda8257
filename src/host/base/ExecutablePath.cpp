#include "host/base/ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace host {

std::string executablePath() {
    std::error_code error;
    const std::filesystem::path path = std::filesystem::canonical("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

}  // namespace host
