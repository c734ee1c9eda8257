#pragma once

#include <cstdint>
#include <string_view>

#include "platform/VideoRegisters.h"

namespace platform {
class GraphLibrary;
}

namespace screen {

// Colours of the 3D boxes.
inline constexpr int LightColour = 15;
inline constexpr int ShadowColour = 8;

// The program's fast drawing primitives on the planar 640x480 16-colour screen. They write video
// memory straight through the graphics controller (colours in write mode 3, moves through the
// latches) and leave it in the normal state: map mask 0Fh, bit mask FFh, mode 0, function 0,
// colour don't care 0Fh. None of them clips: callers keep coordinates on the screen and pass
// corners in the stated order. Coordinates are the program's 16-bit integers; larger values
// wrap as they would there, so no argument can make a primitive run away. Text goes through the
// graphics library.
//
// The primitives do not touch the mouse cursor: the windows hide it where it overlaps before
// they draw and show it afterwards.
class Primitives {
public:
    Primitives(machine::Pc& machine, platform::GraphLibrary& library);

    // Both end points included.
    void DrawLine(int x1, int y1, int x2, int y2, int colour);
    void DrawHLine(int x1, int x2, int y, int colour);
    void DrawVLine(int x, int y1, int y2, int colour);
    // Fills x1..x2 x y1..y2, both corners included; an empty span (x1 = x2 + 1 or y1 = y2 + 1)
    // draws nothing, and so do corners in the wrong order.
    void FillBar(int x1, int y1, int x2, int y2, int colour);
    // The outline of (x1 - dx, y1 - dy)-(x2 + dx, y2 + dy); the top-left colour owns both top
    // corners and the bottom-left one.
    void DrawFrame(int x1, int y1, int x2, int y2, int dx, int dy, int topLeftColour, int bottomRightColour);
    // A filled box of rings from the outside in: |outer| rings of outer bevel (raised when
    // positive, sunken when negative), border rings in the border colour, |inner| rings of inner
    // bevel; the fill inside them.
    void DrawBevelBox(int x1, int y1, int x2, int y2, int outer, int border, int inner, int fillColour,
                      int borderColour);
    // The text in the 8x8 font with its top-left at (x, y), over its shadow one pixel down and
    // right. Leaves the library's colour at the text colour and its justification left/top.
    void DrawShadowText(int x, int y, int shadowColour, int textColour, std::string_view text);
    // Moves the pixels of x1..x2 x y1..y2 by (dx, dy); source and destination may overlap.
    void MoveScreenRect(int x1, int y1, int x2, int y2, int dx, int dy);

private:
    // What a line and a bar start with: the corners taken as the library's 16-bit words, the
    // colour in Set/Reset and write mode 3.
    void startPainting(int& x1, int& y1, int& x2, int& y2, int colour);
    // Write mode 3 painting: the latches are loaded by the read, the mask's bits take the colour.
    void paint(uint16_t offset, uint8_t mask) {
        video_.read(offset);
        video_.write(offset, mask);
    }
    void verticalRun(int x, int y1, int y2);
    void horizontalRun(int x1, int x2, int y);
    void slantedLine(int x1, int y1, int x2, int y2);
    void paintPartialByte(uint16_t offset, uint8_t mask);

    void moveAligned(int x1, int y1, int x2, int y2, int dx, int dy);
    void moveShifted(int x1, int y1, int x2, int y2, int dx, int dy);
    void copyPartialByte(uint16_t source, uint16_t destination, uint8_t mask);
    void shiftRowPlane(uint16_t source, uint16_t destination, int bytes, int sourceShift, int destinationX,
                       int destinationLastX);

    platform::VideoRegisters video_;
    platform::GraphLibrary& library_;
};

}  // namespace screen
