#pragma once

#include <functional>

namespace machine {
class Pc;
}

namespace platform {
class GraphLibrary;
class VideoModeLayer;
}  // namespace platform

namespace screen {

class Palette;
class Primitives;

// The drawing hook window dragging moves the screen with: x1, y1, x2, y2, dx, dy.
using MoveRectHook = std::function<void(int, int, int, int, int, int)>;

// Entering and leaving the 640x480 16-colour mode through the graphics library.
class GraphicsMode {
public:
    GraphicsMode(machine::Pc& machine, platform::GraphLibrary& library, Primitives& primitives);

    // The graphics unit's start, after the library's own: points the drag hook at
    // MoveScreenRect, installs the "EGAVGA" user driver (detection answers mode 2), registers the
    // driver image held in the program and chooses driver 0 (detect) and mode 2.
    void Start();
    // Starts the library with an empty driver path. On failure prints "Graphics init error: "
    // with the library's text for the error code and ends the program with exit code 1.
    void InitGraphics();

    // The start-up steps of this unit in their order: InitGraphics, the video-mode layer's
    // 640x480 entry activated (its mode set reloads the BIOS palette), the palette saved, the
    // program's palette set, grey when asked. False when the layer cannot be activated.
    bool enter(platform::VideoModeLayer& layer, Palette& palette, bool greyScale);
    // The shutdown steps: the palette restored, the layer deactivated (the BIOS mode found at
    // start is back), the library closed.
    void leave(platform::VideoModeLayer& layer, Palette& palette);

    // Window dragging calls this; Start points it at MoveScreenRect and nothing else changes it.
    MoveRectHook MoveRect;
    // Driver and mode for the library; the driver receives the error code of a failed start.
    int Driver = 0;
    int Mode = 0;

private:
    machine::Pc& machine_;
    platform::GraphLibrary& library_;
    Primitives& primitives_;
};

}  // namespace screen
