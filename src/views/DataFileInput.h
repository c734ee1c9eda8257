#pragma once

#include <functional>
#include <istream>
#include <string>

namespace views {

// Opens a data file and hands it to read; false, and read not called, when it cannot be opened.
// Only a regular file counts: a missing file, a folder, a device or a pipe is not read, so a
// reader never waits on input that has no end.
bool readDataFile(const std::string& path, const std::function<void(std::istream& file)>& read);

}  // namespace views
