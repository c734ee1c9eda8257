#pragma once

#include <array>
#include <cstdint>

namespace app {

// A 16x16 toolbar icon in the graph library's image format: two 16-bit words (width - 1,
// height - 1), then for every row the four plane rows of 2 bytes, plane 3 first.
inline constexpr int kIconSide = 16;
inline constexpr std::size_t kIconBytes = 4 + kIconSide * 4 * 2;
using ToolIcon = std::array<uint8_t, kIconBytes>;

// The icons of the program's buttons, engraved on the button face colour 6.
extern const ToolIcon PlayIcon;      // run
extern const ToolIcon SquareIcon;    // stop
extern const ToolIcon TwoBarsIcon;   // pause
extern const ToolIcon CircleIcon;    // save
extern const ToolIcon NoteIcon;      // pitch view
extern const ToolIcon BarGraphIcon;  // spectrum view
extern const ToolIcon WaveIcon;      // oscillogram view
extern const ToolIcon EjectIcon;     // quit

// The colour of pixel (x, y) of an icon, read back from its planes.
[[nodiscard]] int iconPixel(const ToolIcon& icon, int x, int y);

}  // namespace app
