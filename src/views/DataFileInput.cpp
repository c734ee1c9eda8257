#include "views/DataFileInput.h"

#include <filesystem>
#include <system_error>

namespace views {

std::optional<std::ifstream> openDataFile(const std::string& path) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error) || error) {
        return std::nullopt;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return std::nullopt;
    }
    return file;
}

}  // namespace views
