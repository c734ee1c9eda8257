#include "views/DataFilePath.h"

namespace views {

namespace {

bool endsInSeparator(std::string_view folder) {
    const char last = folder.back();
    return last == '/' || last == '\\' || last == ':';
}

}  // namespace

std::string dataFolder(std::string_view programDir, std::string_view dataDir) {
    return std::string(dataDir.empty() ? programDir : dataDir);
}

std::string dataFilePath(std::string_view folder, std::string_view baseName, std::string_view extension) {
    std::string path(folder);
    if (!path.empty() && !endsInSeparator(path)) {
        path += '/';
    }
    path += baseName;
    path += '.';
    path += extension;
    return path;
}

}  // namespace views
