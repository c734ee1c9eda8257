#pragma once

#include "screen/GraphicsMode.h"

namespace machine {
class Pc;
}
namespace platform {
class GraphLibrary;
class MouseKit;
}  // namespace platform

namespace screen {

class Primitives;
class GlyphDrawing;

// What every window draws with. The program builds one and hands it to each window it makes;
// a test builds its own on a fresh machine.
struct DrawingKit {
    machine::Pc& machine;
    platform::GraphLibrary& library;
    platform::MouseKit& mouse;
    Primitives& primitives;
    GlyphDrawing& glyphs;
    // Window dragging moves the screen through this hook; the graphics unit's start points it
    // at MoveScreenRect (GraphicsMode::MoveRect).
    const MoveRectHook& moveRect;
};

}  // namespace screen
