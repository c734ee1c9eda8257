#pragma once
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "host/live/ChangedBands.h"
#include "host/live/Letterbox.h"

struct SDL_Window;
struct SDL_Surface;
struct SDL_Rect;
struct _XDisplay;

namespace host {

// The window titled "Koravel" that shows the machine's 640x480 picture, scaled by a whole
// number and letterboxed when the user resizes it. The picture is drawn into the window's own
// framebuffer and only the part that changed since the last picture is sent to the screen, so
// a program that changes a few pixels a second costs next to nothing. Used only from the
// program's thread.
class SdlWindow {
public:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;

    // fitDisplay: the scale is the largest whose window fits the usable area of the display
    // the window opens on, scale only the one used before the window opens.
    explicit SdlWindow(int scale, bool fitDisplay = false);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window; returns an empty string or the reason it cannot be opened.
    std::string open();
    void close();
    bool isOpen() const { return window_ != nullptr; }
    // The window's title, "Koravel" until it is changed; kept for a window opened later.
    void setTitle(std::string title);
    // The X server connection SDL draws the open window through; nullptr when it is closed or
    // the video driver is not X11. Valid until close().
    _XDisplay* x11Display() const;

    using Rows = ChangedBands::Rows;

    // Shows a picture of 640x480 pixels, 0x00RRGGBB, row by row; the second form looks only at
    // the given rows, the others being known to show what the window shows already.
    void present(const std::uint32_t* rgb);
    void present(const std::uint32_t* rgb, const Rows& rows);
    // Draws the whole window again (after it was exposed or resized).
    void redraw();

    // Where the picture is in the window now, in window coordinates.
    PictureRect pictureRect() const;
    ScreenPoint toScreen(int windowX, int windowY) const;

private:
    // Scales the parts of shown_ into the framebuffer and sends them to the screen together.
    void draw(const ScreenRect* parts, int count, bool wholeWindow);
    // Scales one part; false when it covers no window pixel. sent is where it went.
    bool drawPart(SDL_Surface& surface, const PictureRect& fit, const ScreenRect& source, SDL_Rect& sent);

    int scale_;
    bool fitDisplay_;
    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    std::string title_ = "Koravel";
    std::vector<std::uint32_t> shown_;  // the picture the window shows, 640x480
    std::vector<std::uint32_t> row_;    // one scaled row before conversion to the window's format
};

}  // namespace host
