#pragma once
#include <array>

#include "machine/Vga.h"

namespace machine {

// What the video BIOS loads into the DAC on a mode set. Entries 0..63 hold the 64 colours of the
// EGA (bit 0/1/2 = blue/green/red at 2/3 intensity, bits 3/4/5 the same at 1/3), which the
// 16-colour modes reach through the attribute palette registers, so colour 6 shows DAC entry 20
// (brown) and colours 8..15 entries 56..63; entries 64..255 are those of the VGA's 256-colour
// table (its hue ramps at three brightnesses and three saturations, then black).
const std::array<DacColour, 256>& defaultDacTable();

}  // namespace machine
