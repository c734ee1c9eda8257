#include "host/base/DataFileCheck.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <fstream>

namespace host {

std::string whyDataFileCannotBeShown(const std::string& argument) {
    const views::DataFileKind* kind = views::dataFileKindOf(argument);
    if (kind == nullptr) return {};
    struct stat status {};
    if (::stat(argument.c_str(), &status) != 0) return std::strerror(errno);
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (!S_ISREG(status.st_mode)) return "not a regular file";
    if (status.st_size == 0) return "the file is empty";
    std::ifstream file(argument, std::ios::binary);
    if (!file) return std::strerror(errno);
    if (kind->countRows(file) == 0) return "it holds no row the view can show";
    return {};
}

}  // namespace host
