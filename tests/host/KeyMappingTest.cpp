#include "host/live/KeyMapping.h"

#include <SDL_keycode.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>

namespace host {
namespace {

struct KeyCase {
    const char* name;
    SDL_Keycode key;
    std::uint16_t modifiers;
    std::optional<std::uint16_t> code;
};

class KeyMappingTable : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMappingTable, GivesTheBiosCode) {
    const KeyCase& c = GetParam();
    EXPECT_EQ(biosCodeForKey(c.key, c.modifiers), c.code) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyMappingTable,
    ::testing::Values(
        KeyCase{"Esc", SDLK_ESCAPE, KMOD_NONE, 0x011B}, KeyCase{"Enter", SDLK_RETURN, KMOD_NONE, 0x1C0D},
        KeyCase{"KeypadEnter", SDLK_KP_ENTER, KMOD_NONE, 0x1C0D},
        KeyCase{"Backspace", SDLK_BACKSPACE, KMOD_NONE, 0x0E08}, KeyCase{"Tab", SDLK_TAB, KMOD_NONE, 0x0F09},
        KeyCase{"Left", SDLK_LEFT, KMOD_NONE, 0x4B00}, KeyCase{"Right", SDLK_RIGHT, KMOD_NONE, 0x4D00},
        KeyCase{"Up", SDLK_UP, KMOD_NONE, 0x4800}, KeyCase{"Down", SDLK_DOWN, KMOD_NONE, 0x5000},
        KeyCase{"Home", SDLK_HOME, KMOD_NONE, 0x4700}, KeyCase{"End", SDLK_END, KMOD_NONE, 0x4F00},
        KeyCase{"Ins", SDLK_INSERT, KMOD_NONE, 0x5200}, KeyCase{"Del", SDLK_DELETE, KMOD_NONE, 0x5300},
        KeyCase{"CtrlLeft", SDLK_LEFT, KMOD_LCTRL, 0x7300}, KeyCase{"CtrlRight", SDLK_RIGHT, KMOD_RCTRL, 0x7400},
        KeyCase{"ShiftLeftIsLeft", SDLK_LEFT, KMOD_LSHIFT, 0x4B00}, KeyCase{"F1", SDLK_F1, KMOD_NONE, 0x3B00},
        KeyCase{"CtrlA", SDLK_a, KMOD_LCTRL, 0x1E01}, KeyCase{"CtrlZ", SDLK_z, KMOD_LCTRL, 0x2C1A},
        KeyCase{"LetterIsTextInput", SDLK_a, KMOD_NONE, std::nullopt},
        KeyCase{"SpaceIsTextInput", SDLK_SPACE, KMOD_NONE, std::nullopt},
        KeyCase{"ShiftAlone", SDLK_LSHIFT, KMOD_LSHIFT, std::nullopt}),
    [](const ::testing::TestParamInfo<KeyCase>& param) { return std::string(param.param.name); });

TEST(KeyMappingText, PrintableCharactersCarryTheirUsScanCodes) {
    const std::vector<std::uint16_t> expected = {
        0x1E61, 0x1E41, 0x3920, 0x0231, 0x0B30, 0x0221, 0x0B29, 0x342E, 0x342E - 0x2E + 0x3E,
        0x0C5F, 0x0D3D, 0x2B5C, 0x297E, 0x1A7B, 0x2827, 0x2822, 0x2C7A,
    };
    EXPECT_EQ(biosCodesForText("aA 10!).>_=\\~{'\"z"), expected);
}

TEST(KeyMappingText, CharactersBeyondAsciiAreDropped) {
    EXPECT_EQ(biosCodesForText("\xC3\xA9x\xE2\x82\xAC"), (std::vector<std::uint16_t>{0x2D78}));
}

}  // namespace
}  // namespace host
