#pragma once

#include <fstream>
#include <optional>
#include <string>

namespace views {

// Opens a data file for reading. Only a regular file counts: a missing file, a folder, a device
// or a pipe gives nothing, so a reader never waits on input that has no end.
[[nodiscard]] std::optional<std::ifstream> openDataFile(const std::string& path);

}  // namespace views
