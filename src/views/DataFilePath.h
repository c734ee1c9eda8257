#pragma once

#include <string>
#include <string_view>

namespace views {

// The folder data files are written to: the one the settings name (DATADIR), else the
// program's own folder.
[[nodiscard]] std::string dataFolder(std::string_view programDir, std::string_view dataDir);

// folder + base name + "." + extension. A folder that does not end in a separator (as a DATADIR
// may be written) gets one; an empty folder leaves the name as it is, in the current folder.
[[nodiscard]] std::string dataFilePath(std::string_view folder, std::string_view baseName, std::string_view extension);

}  // namespace views
