#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <vector>

#include "machine/InterruptHandler.h"
#include "platform/CursorShapes.h"
#include "platform/Event.h"
#include "platform/Rect.h"

namespace machine {
class Pc;
}

namespace platform {

struct MousePoint {
    int16_t x = 0;
    int16_t y = 0;
};

// The mouse and event kit: a software cursor drawn into video memory with save-under, its
// shapes and colour, the clock cursor, and an event queue over the mouse driver and the BIOS
// keyboard.
//
// Why a cursor draw never disturbs a primitive: the cursor is drawn from the mouse driver's
// event handler, from the timer tick hook and from the kit's own calls. The machine runs the
// first two only at its poll points and where interrupts are enabled again (sti), never inside a
// port or memory access. The program's primitives do not poll inside a register sequence, but a
// bar enables interrupts between its partial bytes, so a draw may still fall between two steps
// of one. Each draw therefore saves the index ports, the registers it changes and the four
// latches, and puts them all back; it writes only the cursor's own pixels. The primitive goes on
// with the controller exactly as it left it.
class MouseKit {
public:
    explicit MouseKit(machine::Pc& machine);
    ~MouseKit();
    MouseKit(const MouseKit&) = delete;
    MouseKit& operator=(const MouseKit&) = delete;

    // A mouse driver with buttons is installed.
    bool MousePresent();
    // Only with a mouse: software cursor in colour 15, arrow shape, event handling on, the
    // driver's handler installed; then MouseActive() is true.
    void InitMouseKit();
    // Takes the cursor off the screen and restores every hook the kit installed.
    void DoneMouseKit();
    [[nodiscard]] bool MouseActive() const { return active_; }

    // The event drivers: initEvents clears the queue; doneEvents ends the kit if it still runs
    // (the program's exit chain calls it, also after an early failure).
    void initEvents();
    void doneEvents();

    // Cursor images are cut to this many bytes per row (8 pixels a byte) and rows.
    void limitCursorImage(int bytesPerRow, int rows);

    // Nesting: hide counts down, show counts up but never above "shown" (0). The cursor leaves
    // the screen on the first hide and comes back when the count returns to 0.
    void HideCursor();
    void ShowCursor();
    [[nodiscard]] int cursorLevel() const { return level_; }
    [[nodiscard]] bool cursorOnScreen() const { return drawn_; }

    // The cursor image (hot spot at the mouse position) intersects the painted area of r, whose
    // x2 and y2 are the last column and row a primitive paints.
    [[nodiscard]] bool CursorOverlaps(const Rect& r) const;
    // The mouse position lies in r, half-open: x1 <= x < x2, y1 <= y < y2.
    [[nodiscard]] bool MouseInRect(const Rect& r) const;

    // Selects and redraws the image (CursorArrow, CursorMove, CursorPointing, CursorClock).
    void SetCursorShape(int shape);
    // For the move hook: asks for a shape without redrawing; the kit redraws after the hook
    // when the shape changed.
    void setWantedShape(int shape);
    [[nodiscard]] int cursorShape() const { return shape_; }
    // Colour index of the image, redrawn at once (or after the hook, when called from it).
    void SetCursorColour(int colour);
    [[nodiscard]] int cursorColour() const { return colour_; }

    // Called after each mouse movement, before the cursor is redrawn, at poll points. It may
    // read program state and set the wanted shape, the colour and clock ticking. Empty is fine.
    void setMoveHook(std::function<void()> hook);

    [[nodiscard]] MousePoint MousePos() const { return pos_; }
    [[nodiscard]] uint8_t MouseButtons() const { return buttons_; }

    // A pending event, else the next mouse event, else the next key event, else EvNothing with
    // key code 0. Never waits (it lets the machine deliver what has arrived).
    void GetEvent(Event& event);
    void GetKeyEvent(Event& event);
    void ClearEvent(Event& event);
    // Makes ev the pending event that the next GetEvent returns first.
    void putEvent(const Event& event);

    // Start selects the clock shape with ticking on; stop selects the arrow with ticking off.
    void StartClock();
    void StopClock();
    // Switches the refresh every 18 timer ticks; switched on, it refreshes at the next tick.
    void ClockTicking(bool on);
    [[nodiscard]] bool isClockTicking() const { return ticking_; }

    // Told by the video-mode layer: the cursor is drawn only while the graphics mode is on.
    void setGraphicsMode(bool on);

    // The time of day from the BIOS tick count, as the clock cursor shows it.
    struct TimeOfDay {
        int hours = 0;
        int minutes = 0;
        int seconds = 0;
    };
    static TimeOfDay TickTime(uint32_t ticks);

private:
    void onMouseEvent(uint16_t mask, uint8_t buttons, int x, int y);
    void onTimerTick();
    void queueMouseEvent(uint16_t kind);
    void redraw();
    void drawCursor();
    void eraseCursor();
    void buildImage();
    [[nodiscard]] Rect imageRect() const;  // half-open screen area of the image

    machine::Pc& machine_;
    bool present_ = false;
    bool active_ = false;
    bool graphics_ = false;
    int level_ = 0;
    bool drawn_ = false;
    int shape_ = CursorArrow;
    int wantedShape_ = CursorArrow;
    int colour_ = 15;
    bool inHook_ = false;
    bool colourChangedInHook_ = false;
    std::function<void()> moveHook_;
    MousePoint pos_;
    uint8_t buttons_ = 0;

    int maxBytesPerRow_ = 8;
    int maxRows_ = 64;
    CursorImage image_;

    // Save-under: the bytes of the four planes under the drawn cursor.
    int savedX0_ = 0;  // first byte column
    int savedY0_ = 0;
    int savedCols_ = 0;
    int savedRows_ = 0;
    std::vector<uint8_t> saved_;  // per byte: planes 0..3, then the mask of pixels painted

    std::deque<Event> queue_;
    bool havePending_ = false;
    Event pending_;
    uint32_t lastDownTick_ = 0;
    MousePoint lastDownPos_;
    uint8_t lastDownButtons_ = 0;
    uint32_t nextAutoTick_ = 0;

    bool ticking_ = false;
    int ticksToRefresh_ = 0;
    bool timerHooked_ = false;
    bool mouseHooked_ = false;
    machine::InterruptHandler previousTimer_;
    machine::InterruptHandler timerHandler_;
};

}  // namespace platform
