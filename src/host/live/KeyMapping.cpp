#include "host/live/KeyMapping.h"

#include "machine/KeyCodes.h"

namespace host {

namespace {

struct KeyEntry {
    SDL_Keycode key;
    std::uint16_t plain;
    std::uint16_t withCtrl;  // 0: as plain
    std::uint16_t withShift;
};

// The enhanced keyboard's codes for the keys without a character.
constexpr KeyEntry kKeys[] = {
    {SDLK_ESCAPE, machine::keys::kEsc, 0, 0},
    {SDLK_RETURN, machine::keys::kEnter, 0x1C0A, 0},
    {SDLK_KP_ENTER, machine::keys::kEnter, 0x1C0A, 0},
    {SDLK_BACKSPACE, machine::keys::kBackspace, 0x0E7F, 0},
    {SDLK_TAB, machine::keys::kTab, 0x9400, 0x0F00},
    {SDLK_LEFT, machine::keys::kLeft, machine::keys::kCtrlLeft, 0},
    {SDLK_RIGHT, machine::keys::kRight, machine::keys::kCtrlRight, 0},
    {SDLK_UP, machine::keys::kUp, 0x8D00, 0},
    {SDLK_DOWN, machine::keys::kDown, 0x9100, 0},
    {SDLK_HOME, machine::keys::kHome, 0x7700, 0},
    {SDLK_END, machine::keys::kEnd, 0x7500, 0},
    {SDLK_PAGEUP, 0x4900, 0x8400, 0},
    {SDLK_PAGEDOWN, 0x5100, 0x7600, 0},
    {SDLK_INSERT, machine::keys::kIns, 0x9200, 0},
    {SDLK_DELETE, machine::keys::kDel, 0x9300, 0},
    {SDLK_F1, 0x3B00, 0x5E00, 0x5400},
    {SDLK_F2, 0x3C00, 0x5F00, 0x5500},
    {SDLK_F3, 0x3D00, 0x6000, 0x5600},
    {SDLK_F4, 0x3E00, 0x6100, 0x5700},
    {SDLK_F5, 0x3F00, 0x6200, 0x5800},
    {SDLK_F6, 0x4000, 0x6300, 0x5900},
    {SDLK_F7, 0x4100, 0x6400, 0x5A00},
    {SDLK_F8, 0x4200, 0x6500, 0x5B00},
    {SDLK_F9, 0x4300, 0x6600, 0x5C00},
    {SDLK_F10, 0x4400, 0x6700, 0x5D00},
};

}  // namespace

std::optional<std::uint16_t> biosCodeForKey(SDL_Keycode key, std::uint16_t modifiers) {
    const bool ctrl = (modifiers & KMOD_CTRL) != 0;
    const bool shift = (modifiers & KMOD_SHIFT) != 0;
    for (const KeyEntry& entry : kKeys) {
        if (entry.key != key) continue;
        if (ctrl && entry.withCtrl != 0) return entry.withCtrl;
        if (shift && entry.withShift != 0) return entry.withShift;
        return entry.plain;
    }
    // Ctrl+letter types a control character (Ctrl+A is 01h), which text input does not report.
    if (ctrl && !(modifiers & KMOD_ALT) && key >= SDLK_a && key <= SDLK_z) {
        const char letter = static_cast<char>(key);
        return static_cast<std::uint16_t>(machine::scanCodeForChar(letter) << 8 | (letter - 'a' + 1));
    }
    return std::nullopt;
}

std::vector<std::uint16_t> biosCodesForText(std::string_view utf8) {
    std::vector<std::uint16_t> codes;
    for (const char c : utf8) {
        // Bytes of multi-byte sequences are 80h and above: keyCodeForChar refuses them.
        const std::uint16_t code = machine::keyCodeForChar(c);
        if (code != 0) codes.push_back(code);
    }
    return codes;
}

}  // namespace host
