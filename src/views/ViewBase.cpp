#include "views/ViewBase.h"

#include "platform/MouseKit.h"

namespace views {

namespace {
platform::Rect placed(const platform::Rect& rel, const platform::Rect& owner) {
    platform::Rect r = rel;
    r.move(owner.x1, owner.y1);
    return r;
}
}  // namespace

ViewBase::ViewBase(screen::DrawingKit& drawingKit, const platform::Rect& ownerRect, platform::Rect rel, uint8_t fill,
                   uint8_t trace)
    : kit(drawingKit),
      owner(ownerRect),
      ownerSeen(ownerRect),
      relBounds(rel),
      bounds(placed(rel, ownerRect)),
      fillColour(fill),
      traceColour(trace) {}

void ViewBase::Draw() { followOwner(); }

void ViewBase::followOwner() {
    if (owner.equals(ownerSeen)) return;
    ownerSeen = owner;
    bounds = placed(relBounds, ownerSeen);
}

void ViewBase::prepareToDraw() {
    followOwner();
    if (kit.mouse.MouseActive() && kit.mouse.CursorOverlaps(bounds)) kit.mouse.HideCursor();
}

void ViewBase::finishDrawing() {
    if (kit.mouse.MouseActive()) kit.mouse.ShowCursor();
}

void ViewBase::allocateData(uint16_t size) {
    bufferSize = size;
    data = size == 0 ? nullptr : std::make_unique<uint8_t[]>(size);
}

}  // namespace views
