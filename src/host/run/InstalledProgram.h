#pragma once
#include <string>

namespace host {

// Whether the executable at this path runs from where it was installed rather than from its build
// tree or a folder of its own: its folder is the install's bin folder as the build knows it, or
// the live module it loads is not beside it but in the program's folder under the library
// folder (../lib/koravel/), as `cmake --install` lays it out under any prefix.
[[nodiscard]] bool isInstalledProgram(const std::string& executable);

}  // namespace host
