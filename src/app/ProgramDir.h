#pragma once

#include <string>
#include <string_view>

namespace app {

// The folder of the running executable, where the data files go: everything up to the last
// drive colon or directory separator ("\" on DOS, "/" here), ending in a separator or a colon,
// or empty for a bare file name. "C:\APP.EXE" gives "C:\", "D:\TOOLS\APP.EXE" gives "D:\TOOLS\",
// "/usr/bin/koravel" gives "/usr/bin/" and "/koravel" gives "/".
//
// The whole folder is kept however long it is: a folder cut to a fixed length would name some
// other place, and the files would go there.
[[nodiscard]] std::string ProgramDirOf(std::string_view executablePath);

}  // namespace app
