#pragma once
#include <string>
#include <vector>

#include "host/settings/SettingsLookup.h"

namespace host {

// What the program's reader and validation do silently to the settings, said one line each for
// standard error: a key nobody knows, a value that cannot be read, a value out of range, each
// with the line, the key, the value and what is used instead. The program's own console says
// nothing of it, as it never did.
std::vector<std::string> settingsReport(const FoundSettings& found);

}  // namespace host
