#pragma once
#include <string>

namespace host {

// Why an output file cannot be made at `path` (its folder is missing or not writable, it is a
// folder, an existing file is not writable), or nothing when it can. "-" (standard output) can.
// Nothing is created or changed.
std::string cannotCreate(const std::string& path);

}  // namespace host
