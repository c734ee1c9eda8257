#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "settings/ByteList.h"

namespace settings {

// The parsers read values that are already in canonical form (no blanks, upper case). Each one
// either gives a value or nothing; the reader leaves the setting as it was when nothing comes.

// "ON", "YES", "TRUE", "1" and "OFF", "NO", "FALSE", "0".
[[nodiscard]] std::optional<bool> parseBoolean(std::string_view value) noexcept;

// The whole value as a signed 32-bit number: an optional sign, then decimal digits or '$' and
// hexadecimal digits. A decimal magnitude beyond 2147483647, more than 32 bits of hexadecimal
// and the value -2147483648 itself do not parse. A '$' value is the 32-bit pattern it spells
// ($FFFFFFFF is -1), negated when a '-' stands before it.
[[nodiscard]] std::optional<std::int32_t> parseInteger(std::string_view value) noexcept;

// Optional sign, digits, an optional decimal point with at least one digit on each side, an
// optional exponent E with optional sign and digits. A value beyond the range of a double does
// not parse.
[[nodiscard]] std::optional<double> parseReal(std::string_view value) noexcept;

// Stores comma-separated integer items, low 8 bits each, into entries 1, 2, ... up to the
// list's capacity (and never beyond the storage that exists). Entries after the last item read
// keep their values; an item that does not parse ends the list there. Gives the number of
// entries stored.
std::size_t parseByteList(std::string_view value, ByteListTarget list) noexcept;

}  // namespace settings
