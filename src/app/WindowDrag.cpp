#include "app/WindowDrag.h"

#include <algorithm>
#include <cstdlib>

#include "app/Background.h"
#include "app/MainWindow.h"
#include "machine/Pc.h"
#include "platform/CursorShapes.h"
#include "platform/GraphLibrary.h"
#include "platform/MouseKit.h"
#include "screen/DrawingKit.h"
#include "screen/Primitives.h"
#include "screen/Retrace.h"

namespace app {

namespace {

constexpr uint8_t kLeftButton = 0x01;

// Cuts a step so that lo..hi moved by it stays within 0..max. A rectangle already beyond an
// edge is not pulled back by a step meant the other way.
int clampStep(int step, int lo, int hi, int max) {
    if (step > 0 && hi + step > max) return std::max(0, max - hi);
    if (step < 0 && lo + step < 0) return std::min(0, -lo);
    return step;
}

// Paints the pixels of r that r moved by (dx, dy) no longer covers.
void paintUncovered(platform::GraphLibrary& library, const platform::Rect& r, int dx, int dy) {
    int left = r.x1;  // the columns not yet painted
    int right = r.x2;
    if (dx != 0) {
        const int width = r.x2 - r.x1 + 1;
        if (std::abs(dx) >= width) {
            fillBackground(library, r.x1, r.y1, r.x2, r.y2);
            return;
        }
        if (dx > 0) {
            fillBackground(library, r.x1, r.y1, r.x1 + dx - 1, r.y2);
            left = r.x1 + dx;
        } else {
            fillBackground(library, r.x2 + dx + 1, r.y1, r.x2, r.y2);
            right = r.x2 + dx;
        }
    }
    if (dy == 0) return;
    const int height = r.y2 - r.y1 + 1;
    if (std::abs(dy) >= height)
        fillBackground(library, left, r.y1, right, r.y2);
    else if (dy > 0)
        fillBackground(library, left, r.y1, right, r.y1 + dy - 1);
    else
        fillBackground(library, left, r.y2 + dy + 1, right, r.y2);
}

}  // namespace

void moveWindow(screen::DrawingKit& kit, int& dx, int& dy, platform::Rect& r) {
    dx = clampStep(dx, r.x1, r.x2, kit.library.getMaxX());
    dy = clampStep(dy, r.y1, r.y2, kit.library.getMaxY());

    auto& mouse = kit.mouse;
    if (mouse.MouseActive()) mouse.HideCursor();
    if (dx != 0 || dy != 0) {
        screen::WaitRetrace(kit.machine);
        if (kit.moveRect)
            kit.moveRect(r.x1, r.y1, r.x2, r.y2, dx, dy);
        else
            kit.primitives.MoveScreenRect(r.x1, r.y1, r.x2, r.y2, dx, dy);
        paintUncovered(kit.library, r, dx, dy);
        r.move(dx, dy);
        kit.library.setFillStyle(platform::SolidFill, 1);
    }
    if (mouse.MouseActive()) mouse.ShowCursor();
}

void dragMainWindow(MainWindow& window) {
    screen::DrawingKit& kit = window.kit;
    auto& mouse = kit.mouse;
    platform::MousePoint last = mouse.MousePos();
    // The cursor keeps the move shape for the whole drag.
    mouse.setMoveHook([] {});
    mouse.SetCursorShape(platform::CursorMove);

    while (mouse.MouseButtons() & kLeftButton) {
        const platform::MousePoint cur = mouse.MousePos();
        int dx = cur.x - last.x;
        int dy = cur.y - last.y;
        if (dx == 0 && dy == 0) {
            kit.machine.poll();
            continue;
        }
        moveWindow(kit, dx, dy, window.MainRect);
        window.TitleRect.move(dx, dy);
        window.toolbar.moveBy(dx, dy);
        last = cur;
    }

    mouse.SetCursorShape(platform::CursorArrow);
    mouse.setMoveHook(window.moveHook());
}

}  // namespace app
