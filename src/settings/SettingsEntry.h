#pragma once

#include <cstdint>
#include <variant>

#include "settings/ByteList.h"
#include "settings/Text.h"

namespace settings {

// How a value is read and what kind of variable it goes to. The first six are the codes the
// table has always used; VerbatimText is our own, for values whose case and blanks matter.
enum class ValueType : std::uint8_t {
    Boolean = 0,        // byte 0/1: ON YES TRUE 1 / OFF NO FALSE 0
    SmallInteger = 1,   // low 8 bits of an integer
    Integer = 2,        // low 16 bits of an integer
    Real = 6,           // a double
    ByteList = 23,      // comma-separated integers into a length-prefixed byte list
    Text = 26,          // the canonical value, cut to the text's capacity
    VerbatimText = 128  // the value as written, blanks around it trimmed, cut to the capacity
};

// The variable an entry sets. An entry whose type and target do not go together is ignored.
using SettingTarget =
    std::variant<std::monostate, bool*, std::uint8_t*, std::int8_t*, std::uint16_t*, double*, ByteListTarget, Text*>;

struct SettingsEntry {
    std::uint32_t keyHash = 0;
    ValueType type = ValueType::Boolean;
    SettingTarget target;
};

}  // namespace settings
