#include "settings/ValueStore.h"

#include <cstdint>

#include "settings/ValueParsers.h"

namespace settings {
namespace {

template <typename T>
T* targetAs(const SettingsEntry& entry) noexcept {
    T* const* pointer = std::get_if<T*>(&entry.target);
    return pointer != nullptr ? *pointer : nullptr;
}

// Values that do not fit the target are not rejected: the low bits are kept, so 300 stored in a
// byte is 44 and -1 stored in a word is 65535.
std::uint32_t bitsOf(std::int32_t value) noexcept { return static_cast<std::uint32_t>(value); }

// Stores value, converted, in the entry's target when that is of either type; false when it is
// of neither.
template <typename First, typename Second, typename Value>
bool storeAsEither(const SettingsEntry& entry, Value value) noexcept {
    if (First* target = targetAs<First>(entry)) {
        *target = static_cast<First>(value);
        return true;
    }
    if (Second* target = targetAs<Second>(entry)) {
        *target = static_cast<Second>(value);
        return true;
    }
    return false;
}

bool storeBoolean(const SettingsEntry& entry, std::string_view canonical) {
    const auto value = parseBoolean(canonical);
    if (!value) {
        return false;
    }
    return storeAsEither<bool, std::uint8_t>(entry, *value);  // a byte holds 1 or 0
}

bool storeSmallInteger(const SettingsEntry& entry, std::string_view canonical) {
    const auto value = parseInteger(canonical);
    if (!value) {
        return false;
    }
    return storeAsEither<std::uint8_t, std::int8_t>(entry, static_cast<std::uint8_t>(bitsOf(*value) & 0xFFu));
}

bool storeInteger(const SettingsEntry& entry, std::string_view canonical) {
    const auto value = parseInteger(canonical);
    std::uint16_t* target = targetAs<std::uint16_t>(entry);
    if (!value || target == nullptr) {
        return false;
    }
    *target = static_cast<std::uint16_t>(bitsOf(*value) & 0xFFFFu);
    return true;
}

bool storeReal(const SettingsEntry& entry, std::string_view canonical) {
    const auto value = parseReal(canonical);
    double* target = targetAs<double>(entry);
    if (!value || target == nullptr) {
        return false;
    }
    *target = *value;
    return true;
}

bool storeByteList(const SettingsEntry& entry, std::string_view canonical) {
    const auto* list = std::get_if<ByteListTarget>(&entry.target);
    if (list == nullptr) {
        return false;
    }
    return parseByteList(canonical, *list) > 0;
}

bool storeText(const SettingsEntry& entry, std::string_view text) {
    Text* target = targetAs<Text>(entry);
    if (target == nullptr) {
        return false;
    }
    target->assign(text);
    return true;
}

}  // namespace

std::string_view trimBlanks(std::string_view text) noexcept {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
        return {};
    }
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

bool storeValue(const SettingsEntry& entry, std::string_view canonical, std::string_view written) {
    switch (entry.type) {
    case ValueType::Boolean:
        return storeBoolean(entry, canonical);
    case ValueType::SmallInteger:
        return storeSmallInteger(entry, canonical);
    case ValueType::Integer:
        return storeInteger(entry, canonical);
    case ValueType::Real:
        return storeReal(entry, canonical);
    case ValueType::ByteList:
        return storeByteList(entry, canonical);
    case ValueType::Text:
        return storeText(entry, canonical);
    case ValueType::VerbatimText:
        return storeText(entry, trimBlanks(written));
    }
    return false;
}

}  // namespace settings
