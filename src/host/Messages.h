#pragma once
#include <string_view>

namespace host {

// One line on standard error, after the program's name: every failure the host reports goes
// through here.
void printError(std::string_view line);

}  // namespace host
