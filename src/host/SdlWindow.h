#pragma once
#include <cstdint>
#include <string>

#include "host/Letterbox.h"

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace host {

// The window titled "Koravel" that shows the machine's 640x480 picture, scaled by a whole
// number and letterboxed when the user resizes it. Used only from the program's thread.
class SdlWindow {
public:
    static constexpr int kScreenWidth = 640;
    static constexpr int kScreenHeight = 480;

    explicit SdlWindow(int scale);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Opens the window; returns an empty string or the reason it cannot be opened.
    std::string open();
    void close();
    bool isOpen() const { return window_ != nullptr; }
    std::uint32_t windowId() const;

    // Shows a picture of 640x480 pixels, 0x00RRGGBB, row by row.
    void present(const std::uint32_t* rgb);
    // Shows the last picture again (after the window was exposed or resized).
    void refresh();

    // Where the picture is in the window now, in window coordinates.
    PictureRect pictureRect() const;
    ScreenPoint toScreen(int windowX, int windowY) const;

private:
    int scale_;
    bool videoReady_ = false;
    SDL_Window* window_ = nullptr;
    SDL_Renderer* renderer_ = nullptr;
    SDL_Texture* texture_ = nullptr;
};

}  // namespace host
