#pragma once

#include <string>
#include <string_view>

namespace views {

struct WriteOutcome {
    bool written = false;
    std::string reason;  // why not, as the system put it; empty when written
};

// Writes the whole content to path without ever leaving a part of it there: the bytes go to a
// temporary file in the same folder, which replaces the old file only when every byte has
// reached it and it is closed. On failure the temporary file is removed and a file already at
// path is left as it was.
[[nodiscard]] WriteOutcome writeFileSafely(const std::string& path, std::string_view content);

// The name of the temporary file a save of path writes first.
[[nodiscard]] std::string temporaryPathFor(const std::string& path);

} // namespace views
