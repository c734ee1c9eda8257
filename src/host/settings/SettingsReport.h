#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "host/settings/SettingsLookup.h"

namespace host {

// What the program's reader and validation do silently to the settings, said one line each for
// standard error: a key nobody knows, a value that cannot be read, a value out of range or cut
// short (a list of too many items, a name that is not a note, a line longer than is read),
// each with the line, the key, the value and what is used instead. The program's own console says
// nothing of it, as it never did. Only the first kLinesSaid are given, then one line with how
// many more there are.
inline constexpr std::size_t kLinesSaid = 10;
std::vector<std::string> settingsReport(const FoundSettings& found);

}  // namespace host
