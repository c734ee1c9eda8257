#pragma once
#include <SDL_keycode.h>

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace host {

// Turns SDL keyboard input into the BIOS key codes the program reads. Keys that type a
// character arrive as SDL text input (so the user's keyboard layout decides the character) and
// are turned into codes by biosCodesForText; every other key comes from its key-down event.

// The BIOS code of a key that types no character (Esc, Enter, editing and cursor keys, function
// keys), or of a Ctrl+letter; nothing for keys the text input covers or the BIOS ignores.
std::optional<std::uint16_t> biosCodeForKey(SDL_Keycode key, std::uint16_t modifiers);

// The BIOS codes of typed text (UTF-8): each printable ASCII character with the scan code of its
// key on a US keyboard. Characters beyond ASCII have no code page here and are dropped.
std::vector<std::uint16_t> biosCodesForText(std::string_view utf8);

}  // namespace host
