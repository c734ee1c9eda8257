#include "app/Toolbar.h"

#include "app/Commands.h"
#include "platform/GraphLibrary.h"
#include "platform/MouseKit.h"
#include "screen/DrawingKit.h"
#include "screen/Primitives.h"

namespace app {

Toolbar::Toolbar(screen::DrawingKit& kit, int x, int y)
    : kit_(kit), origin_{static_cast<int16_t>(x), static_cast<int16_t>(y)} {}

bool Toolbar::addButton(int x, int y, int width, int height, uint16_t command, bool down, const ToolIcon* downIcon,
                        const ToolIcon* icon) {
    if (count_ >= kMaxButtons) return false;
    ToolButton& b = buttons_[static_cast<std::size_t>(count_++)];
    b.bounds = platform::makeRect(x, y, x + width, y + height);
    b.down = down;
    b.downIcon = downIcon;
    b.icon = icon;
    b.command = command;
    return true;
}

platform::Rect Toolbar::screenBounds(int i) const {
    platform::Rect r = button(i).bounds;
    r.move(origin_.x, origin_.y);
    return r;
}

void Toolbar::hideCursor() {
    if (kit_.mouse.MouseActive()) kit_.mouse.HideCursor();
}

void Toolbar::showCursor() {
    if (kit_.mouse.MouseActive()) kit_.mouse.ShowCursor();
}

void Toolbar::paintButton(int i) {
    const ToolButton& b = button(i);
    const platform::Rect r = screenBounds(i);
    auto& draw = kit_.primitives;
    const ToolIcon* picture = b.icon;
    int inset = 2;
    if (b.down) {
        draw.DrawFrame(r.x1, r.y1, r.x2, r.y2, 0, 0, 8, 4);
        draw.DrawFrame(r.x1, r.y1, r.x2, r.y2, -1, -1, 4, 6);
        if (b.downIcon != nullptr) picture = b.downIcon;
        inset = 3;  // the picture sinks one pixel down and right
    } else {
        draw.DrawFrame(r.x1, r.y1, r.x2, r.y2, 0, 0, 15, 8);
        draw.DrawFrame(r.x1, r.y1, r.x2, r.y2, -1, -1, 7, 4);
    }
    if (picture != nullptr) kit_.library.putImage(r.x1 + inset, r.y1 + inset, *picture, platform::CopyPut);
}

void Toolbar::drawButton(int i, bool down) {
    if (i < 0 || i >= count_) return;
    buttons_[static_cast<std::size_t>(i)].down = down;
    hideCursor();
    paintButton(i);
    showCursor();
}

void Toolbar::draw() {
    hideCursor();
    auto& draw = kit_.primitives;
    for (int i = 0; i < count_; ++i) {
        const platform::Rect r = screenBounds(i);
        draw.DrawFrame(r.x1, r.y1, r.x2, r.y2, 2, 2, 4, 7);
    }
    for (int i = 0; i < count_; ++i) {
        const platform::Rect r = screenBounds(i);
        draw.DrawFrame(r.x1, r.y1, r.x2, r.y2, 1, 1, 0, 0);
    }
    for (int i = 0; i < count_; ++i) paintButton(i);
    showCursor();
}

int Toolbar::find(uint16_t command) const {
    for (int i = 0; i < count_; ++i)
        if (button(i).command == command) return i;
    return -1;
}

uint16_t Toolbar::hitTest(int px, int py) const {
    const int x = px - origin_.x;
    const int y = py - origin_.y;
    for (int i = 0; i < count_; ++i)
        if (button(i).bounds.contains(x, y)) return button(i).command;
    return 0;
}

void Toolbar::press(uint16_t command) {
    const int found = find(command);
    if (found < 0) return;
    drawButton(found, true);
    for (int i = 0; i < count_; ++i) {
        const ToolButton& other = button(i);
        if (other.command != command && commandGroup(other.command) == commandGroup(command) && other.down)
            drawButton(i, false);
    }
    drawButton(found, true);
}

void Toolbar::release(uint16_t command) {
    const int found = find(command);
    if (found >= 0) drawButton(found, false);
}

void Toolbar::moveBy(int dx, int dy) {
    origin_.x = static_cast<int16_t>(origin_.x + dx);
    origin_.y = static_cast<int16_t>(origin_.y + dy);
}

}  // namespace app
