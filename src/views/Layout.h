#pragma once

#include "platform/Rect.h"

namespace views {

// The main window where it opens; dragging moves it.
inline constexpr platform::Rect MainRectAtStart = platform::makeRect(108, 120, 552, 357);
// The title bar relative to the main window's top-left corner.
inline constexpr platform::Rect TitleRelBounds = platform::makeRect(6, 6, 438, 20);

// The windows inside the main window, relative to its top-left corner.
inline constexpr platform::Rect ViewRelBounds = platform::makeRect(62, 42, 424, 143);
inline constexpr platform::Rect NoteStaffRelBounds = platform::makeRect(26, 42, 52, 143);
inline constexpr platform::Rect CentsMeterRelBounds = platform::makeRect(26, 170, 150, 183);
inline constexpr platform::Rect FrequencyDisplayRelBounds = platform::makeRect(182, 170, 254, 184);
// The note as text (NOTENAME), in the panel right of the frequency read-out: a 3x name of up to
// three characters and, 12 pixels on, 2x cents of up to three, each with its shadow.
inline constexpr platform::Rect NoteNameRelBounds = platform::makeRect(272, 160, 272 + 72 + 12 + 48, 160 + 24);

// The toolbar sits this far left of and above the main window's bottom-right corner.
inline constexpr int ToolbarFromRight = 323;
inline constexpr int ToolbarFromBottom = 29;

// Colours the views are made with.
inline constexpr int ViewFillColour = 15;
inline constexpr int ViewTraceColour = 10;

}  // namespace views
