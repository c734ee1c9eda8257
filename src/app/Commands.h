#pragma once

#include <cstdint>

namespace app {

// Command codes. The high byte is the toolbar group: buttons of one group behave as radio
// buttons (256..258 transport, 768..770 views); save and quit are alone in theirs.
inline constexpr uint16_t CmdQuit = 1;
inline constexpr uint16_t CmdDrag = 9;
inline constexpr uint16_t CmdRun = 256;
inline constexpr uint16_t CmdStop = 257;
inline constexpr uint16_t CmdPause = 258;
inline constexpr uint16_t CmdSave = 512;
inline constexpr uint16_t CmdPitchView = 768;
inline constexpr uint16_t CmdSpectrumView = 769;
inline constexpr uint16_t CmdOscillogramView = 770;

[[nodiscard]] constexpr uint8_t commandGroup(uint16_t command) { return static_cast<uint8_t>(command >> 8); }

}  // namespace app
