#pragma once

namespace platform {
class GraphLibrary;
}

namespace app {

// Fills x1..x2 x y1..y2 (inclusive) with the desktop pattern: set bits in colour 3 on colour 0.
// Leaves the library's fill at the pattern; window dragging sets solid fill again.
void fillBackground(platform::GraphLibrary& library, int x1, int y1, int x2, int y2);

}  // namespace app
