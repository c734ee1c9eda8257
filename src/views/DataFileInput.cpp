#include "views/DataFileInput.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace views {

bool readDataFile(const std::string& path, const std::function<void(std::istream& file)>& read) {
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error) || error) {
        return false;
    }
    std::ifstream file(path, std::ios::binary);
    if (!file.is_open()) {
        return false;
    }
    read(file);
    return true;
}

}  // namespace views
