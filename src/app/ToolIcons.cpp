#include "app/ToolIcons.h"

#include <string_view>

namespace app {

namespace {

using IconRows = std::array<std::string_view, kIconSide>;

constexpr int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    throw "not a hexadecimal digit";  // a bad row stops the build
}

// Turns rows of one hexadecimal colour digit per pixel into the library's image format.
constexpr ToolIcon iconFromRows(const IconRows& rows) {
    ToolIcon icon{};
    icon[0] = kIconSide - 1;
    icon[1] = 0;
    icon[2] = kIconSide - 1;
    icon[3] = 0;
    std::size_t at = 4;
    for (const std::string_view row : rows) {
        if (row.size() != kIconSide) throw "an icon row is 16 pixels";
        for (int plane = 3; plane >= 0; --plane)
            for (int half = 0; half < 2; ++half) {
                uint8_t bits = 0;
                for (int bit = 0; bit < 8; ++bit) {
                    const int colour = hexDigit(row[static_cast<std::size_t>(half * 8 + bit)]);
                    bits = static_cast<uint8_t>(bits << 1 | ((colour >> plane) & 1));
                }
                icon[at++] = bits;
            }
    }
    return icon;
}

}  // namespace

constexpr ToolIcon PlayIcon = iconFromRows({
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666006666666666",
    "6666080066666666",
    "6666088800666666",
    "6666088888006666",
    "6666088888880666",
    "6666088888887666",
    "6666088888FF6666",
    "66660888FF666666",
    "666608FF66666666",
    "66660F6666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
});

constexpr ToolIcon SquareIcon = iconFromRows({
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666000000006666",
    "66660888888F6666",
    "66660888888F6666",
    "66660888888F6666",
    "66660888888F6666",
    "66660888888F6666",
    "66660888888F6666",
    "66660FFFFFFF6666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
});

constexpr ToolIcon TwoBarsIcon = iconFromRows({
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666000660006666",
    "666608F6608F6666",
    "666608F6608F6666",
    "666608F6608F6666",
    "666608F6608F6666",
    "666608F6608F6666",
    "666608F6608F6666",
    "66660FF660FF6666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
});

constexpr ToolIcon CircleIcon = iconFromRows({
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666660000666666",
    "6666608888866666",
    "6666088888876666",
    "6666088888876666",
    "66660888888F6666",
    "66660888887F6666",
    "6666688887F66666",
    "6666667FFF666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
});

constexpr ToolIcon NoteIcon = iconFromRows({
    "6666666666666666",
    "6666666066666666",
    "6666666006666666",
    "6666666080666666",
    "66666660F6066666",
    "66666660F60F6666",
    "66666660F60F6666",
    "66666660F0F66666",
    "66666660FF666666",
    "66666000F6666666",
    "66660000F6666666",
    "6660000F66666666",
    "666600F666666666",
    "66666F6666666666",
    "6666666666666666",
    "6666666666666666",
});

constexpr ToolIcon BarGraphIcon = iconFromRows({
    "6666666666666666",
    "6666666666666666",
    "6666660666666666",
    "6666660F66666666",
    "6666660F66666666",
    "6666660F66666666",
    "6660660F66666666",
    "6660F60F66660666",
    "6660F60F60660F66",
    "6660F60F60F60F66",
    "6660F60F60F60F66",
    "6660F60F70F60F66",
    "60000000000000F6",
    "6677777777777776",
    "6666666666666666",
    "6666666666666666",
});

constexpr ToolIcon WaveIcon = iconFromRows({
    "6666666666666666",
    "6666666666666666",
    "6666600F66666666",
    "66660F60F6666666",
    "66660F60F6666666",
    "6660F6660F666666",
    "6660F6660F666666",
    "6000000000000066",
    "660F777770F77776",
    "660F666660F66666",
    "66666666660F6666",
    "66666666660F60F6",
    "6666666666600F66",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
});

constexpr ToolIcon EjectIcon = iconFromRows({
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666006666666",
    "6666660888666666",
    "6666608888766666",
    "6666088888876666",
    "666687FFFFFF6666",
    "6666666666666666",
    "6666000000006666",
    "6666066666676666",
    "666667FFFFFF6666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
    "6666666666666666",
});

int iconPixel(const ToolIcon& icon, int x, int y) {
    int colour = 0;
    for (int plane = 3; plane >= 0; --plane) {
        const std::size_t at = 4 + static_cast<std::size_t>(y * 8 + (3 - plane) * 2 + x / 8);
        colour |= ((icon[at] >> (7 - x % 8)) & 1) << plane;
    }
    return colour;
}

}  // namespace app
