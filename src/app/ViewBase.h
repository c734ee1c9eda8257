#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <utility>

#include "platform/Rect.h"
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
}  // namespace screen

namespace app {

// What every window draws with. The program builds one and hands it to each window it makes;
// a test builds its own on a fresh machine.
struct DrawingKit {
    machine::Pc& machine;
    platform::GraphLibrary& library;
    platform::MouseKit& mouse;
    screen::Primitives& primitives;
    screen::GlyphDrawing& glyphs;
    // Window dragging moves the screen through this hook; the graphics unit's start points it
    // at MoveScreenRect (GraphicsMode::MoveRect).
    const screen::MoveRectHook& moveRect;
};

// A pen point, owner-relative.
struct PenPoint {
    int16_t x = 0;
    int16_t y = 0;
};

// The base of the six windows inside the main window (three views, three indicators).
//
// A window does not own its position: it keeps a reference to its owner's rectangle (MainRect)
// and its own rectangle relative to the owner's top-left corner, and recomputes its absolute
// rectangle when it is about to draw. Dragging the main window therefore moves only pixels and
// the owner rectangle; each window finds its new place the next time it draws.
//
// The virtual operations keep this slot order: Draw, Update, Save, Load.
//
// THE CREATION RULE. A window draws itself when it is made. C++ does not dispatch a virtual
// call made inside a base constructor to the derived class, so the constructor does not call
// Draw. Make every window with makeWindow<T>(...) below, which constructs the object and then
// calls its Draw, or, for a window held by value, call Draw() on it right after constructing
// it. A derived constructor must not call Draw itself (a class derived from it again would
// draw twice).
//
// THE DRAWING RULE. A derived Draw begins with ViewBase::Draw() (followOwner). A derived Update
// begins with prepareToDraw() and ends with finishDrawing() (the cursor shown again).
class ViewBase {
public:
    ViewBase(DrawingKit& kit, const platform::Rect& owner, platform::Rect relBounds, uint8_t fillColour,
             uint8_t traceColour);
    virtual ~ViewBase() = default;
    ViewBase(const ViewBase&) = delete;
    ViewBase& operator=(const ViewBase&) = delete;

    // Slot 1: full redraw. The base only follows the owner.
    virtual void Draw();
    // Slot 2: show the current analysis result. Every window provides it.
    virtual void Update() = 0;
    // Slot 3: write the window's data to a file; the base writes nothing.
    virtual void Save() {}
    // Slot 4: read the named file; the base reads nothing.
    virtual void Load(std::string_view fileName) { (void)fileName; }

    // When the owner rectangle has moved since bounds were computed, takes its new place.
    void followOwner();
    // followOwner, then takes the mouse cursor off the screen when it overlaps bounds.
    void prepareToDraw();
    // The end of every drawing step: the cursor comes back (only while the mouse kit runs).
    void finishDrawing();

    // Gives the window a data buffer of size bytes, zeroed (0 frees it).
    void allocateData(uint16_t size);

    // The fields, in the order the windows rely on. relBounds is fixed at construction; bounds
    // is relBounds moved by (ownerSeen.x1, ownerSeen.y1).
    DrawingKit& kit;
    const platform::Rect& owner;
    platform::Rect ownerSeen;
    platform::Rect relBounds;
    platform::Rect bounds;
    PenPoint prevPen;
    PenPoint pen;
    uint8_t fillColour;
    uint8_t traceColour;
    uint16_t bufferSize = 0;
    uint16_t count = 0;
    std::unique_ptr<uint8_t[]> data;
};

// Makes a window and lets it draw itself, as a window does when it is created.
template <class Window, class... Args>
std::unique_ptr<Window> makeWindow(Args&&... args) {
    auto window = std::make_unique<Window>(std::forward<Args>(args)...);
    window->Draw();
    return window;
}

}  // namespace app
