#pragma once
#include <string_view>

namespace host {

// One line on standard error, after the program's name: every failure the host reports goes
// through here, and so does what it says about a run (the device it opened) beside the program's
// own console.
void printError(std::string_view line);
inline void printNotice(std::string_view line) { printError(line); }

}  // namespace host
