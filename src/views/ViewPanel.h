#pragma once
#include <cstdint>

#include "platform/Rect.h"
#include "views/ViewBase.h"

namespace views {

// What every view's Draw paints: the plot panel (362 x 101 pixels) and the axis strip below it.
platform::Rect viewPaintedArea(const ViewBase& view);

// A view's data buffer comes out of the program's conventional memory: when DOS has no block
// that large left, neither would the program's heap, and the program ends with exit code 1 and
// no message.
void takeViewBuffer(ViewBase& view, std::uint16_t bytes);

// The 640 trace offsets a spectrum or oscillogram view keeps in that buffer (its storage is
// suitably aligned by new[]).
std::int16_t* traceOffsets(const ViewBase& view);

// Takes the cursor off the screen for a view's Draw when it overlaps what the Draw paints, and
// brings it back at the end. Balanced, so that a Draw inside a caller's own hidden stretch (the
// main window's drawing at start-up) does not show the cursor.
class DrawingCursorGuard {
public:
    explicit DrawingCursorGuard(const ViewBase& view);
    ~DrawingCursorGuard();
    DrawingCursorGuard(const DrawingCursorGuard&) = delete;
    DrawingCursorGuard& operator=(const DrawingCursorGuard&) = delete;

private:
    const ViewBase& view_;
    bool hidden_;
};

}  // namespace views
