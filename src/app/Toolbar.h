#pragma once

#include <array>
#include <cstdint>

#include "app/ToolIcons.h"
#include "platform/Rect.h"

namespace screen {
struct DrawingKit;
}

namespace app {

// One icon button. bounds are relative to the toolbar origin; down means drawn pressed.
struct ToolButton {
    platform::Rect bounds;
    bool down = false;
    const ToolIcon* downIcon = nullptr;  // shown while pressed; none: the icon, shifted
    const ToolIcon* icon = nullptr;
    uint16_t command = 0;  // its high byte is the button's group
};

struct ToolbarOrigin {
    int16_t x = 0;
    int16_t y = 0;
};

// The row of icon buttons at the bottom of the main window. Pressing a button raises the
// other pressed buttons of its group, so a group behaves as a set of radio buttons.
class Toolbar {
public:
    static constexpr int kMaxButtons = 8;

    Toolbar(screen::DrawingKit& kit, int x, int y);

    // Fills the next slot with bounds (x, y)-(x + width, y + height). Returns false, adding
    // nothing, when all slots are taken.
    bool addButton(int x, int y, int width, int height, uint16_t command, bool down, const ToolIcon* downIcon,
                   const ToolIcon* icon);

    // The wells, the black rims, then every button in its state.
    void draw();
    // Sets button i's (0-based, in order of addition) down state and draws it.
    void drawButton(int i, bool down);
    // The command of the first button whose half-open bounds hold the screen point, else 0.
    [[nodiscard]] uint16_t hitTest(int px, int py) const;
    // Draws the button pressed and raises the other pressed buttons of its group.
    void press(uint16_t command);
    // Draws the button raised.
    void release(uint16_t command);

    // Window dragging carries the toolbar along.
    void moveBy(int dx, int dy);

    [[nodiscard]] ToolbarOrigin origin() const { return origin_; }
    [[nodiscard]] int count() const { return count_; }
    [[nodiscard]] const ToolButton& button(int i) const { return buttons_[static_cast<std::size_t>(i)]; }
    // Index of the first button with this command, or -1.
    [[nodiscard]] int find(uint16_t command) const;
    // The button's bounds on the screen.
    [[nodiscard]] platform::Rect screenBounds(int i) const;

private:
    void paintButton(int i);
    void hideCursor();
    void showCursor();

    screen::DrawingKit& kit_;
    ToolbarOrigin origin_;
    int count_ = 0;
    std::array<ToolButton, kMaxButtons> buttons_{};
};

}  // namespace app
