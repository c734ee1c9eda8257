#pragma once

#include <cstdint>

namespace app {

// The keys a desktop user tries first, each standing for a toolbar button: Space runs the view
// or, while it runs, pauses it; S or Ctrl+S saves; 1, 2 and 3 open the pitch, spectrum and
// waveform views; Q or Ctrl+Q quits. keyCode is the BIOS code (scan code << 8 | character); the
// character decides, so the user's keyboard layout does. 0 for any other key. Esc quits too, as
// it always has, without a button (the main loop handles it).
[[nodiscard]] std::uint16_t commandOfKey(std::uint16_t keyCode, bool viewRuns) noexcept;

}  // namespace app
