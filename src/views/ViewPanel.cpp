#include "views/ViewPanel.h"

#include <new>

#include "machine/Pc.h"
#include "platform/MouseKit.h"

namespace views {

platform::Rect viewPaintedArea(const ViewBase& view) {
    return platform::makeRect(view.bounds.x1, view.bounds.y1, view.bounds.x1 + 362, view.bounds.y1 + 113);
}

void takeViewBuffer(ViewBase& view, std::uint16_t bytes) {
    if (view.kit.machine.dos().heap().largestFreeBlock() >= bytes) {
        view.data.reset(new (std::nothrow) std::uint8_t[bytes]());
    }
    if (!view.data) view.kit.machine.dos().terminate(1);
    view.bufferSize = bytes;
}

std::int16_t* traceOffsets(const ViewBase& view) { return reinterpret_cast<std::int16_t*>(view.data.get()); }

DrawingCursorGuard::DrawingCursorGuard(const ViewBase& view)
    : view_(view), hidden_(view.kit.mouse.MouseActive() && view.kit.mouse.CursorOverlaps(viewPaintedArea(view))) {
    if (hidden_) view_.kit.mouse.HideCursor();
}

DrawingCursorGuard::~DrawingCursorGuard() {
    if (hidden_) view_.kit.mouse.ShowCursor();
}

}  // namespace views
