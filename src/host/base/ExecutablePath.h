#pragma once
#include <string>

namespace host {

// The running executable's real, absolute path (links resolved), which the program is told as
// its own path; empty when the system cannot say.
std::string executablePath();

}  // namespace host
