#pragma once

#include "platform/GraphLibrary.h"
#include "platform/MouseKit.h"
#include "screen/DrawingKit.h"
#include "screen/GlyphDrawing.h"
#include "screen/GraphicsMode.h"
#include "screen/Primitives.h"

namespace machine {
class Pc;
}

namespace screen {

// The program's drawing code on one machine, each part built on the ones before it: the graph
// library, the mouse kit, the primitives, the glyphs, the graphics mode and the kit that hands
// them to the windows. Building it does nothing to the machine; the graphics mode's Start and
// InitGraphics bring the screen up, the mouse kit's initEvents and InitMouseKit the mouse.
struct DrawingStack {
    explicit DrawingStack(machine::Pc& onMachine) : machine(onMachine) {}
    DrawingStack(const DrawingStack&) = delete;
    DrawingStack& operator=(const DrawingStack&) = delete;

    machine::Pc& machine;
    platform::GraphLibrary library{machine};
    platform::MouseKit mouse{machine};
    Primitives primitives{machine, library};
    GlyphDrawing glyphs{machine};
    GraphicsMode graphics{machine, library, primitives};
    DrawingKit kit{machine, library, mouse, primitives, glyphs, graphics.MoveRect};
};

}  // namespace screen
