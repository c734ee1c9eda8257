#pragma once

#include <string_view>

#include "settings/SettingsEntry.h"

namespace settings {

// Converts a value by the entry's type and stores it into the entry's variable. `canonical` is
// the value in canonical form, `written` the value as it stood in the line. A value that does
// not parse, or an entry whose target does not suit its type, leaves everything as it was.
// Gives whether something was stored.
bool storeValue(const SettingsEntry& entry, std::string_view canonical, std::string_view written);

// The value as written without the blanks and TABs around it.
[[nodiscard]] std::string_view trimBlanks(std::string_view text) noexcept;

}  // namespace settings
