#include "host/SdlWindow.h"

#include <SDL.h>

#include <algorithm>

namespace host {

SdlWindow::SdlWindow(int scale) : scale_(std::max(scale, 1)) {}

SdlWindow::~SdlWindow() { close(); }

std::string SdlWindow::open() {
    if (window_) return {};
    if (!videoReady_) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return SDL_GetError();
        videoReady_ = true;
    }
    // Keep the screen's pixels sharp when the picture is shrunk or scaled.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "0");
    window_ = SDL_CreateWindow("Koravel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kScreenWidth * scale_, kScreenHeight * scale_, SDL_WINDOW_RESIZABLE);
    if (!window_) {
        std::string reason = SDL_GetError();
        close();
        return reason;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, 0);
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (renderer_) {
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB888, SDL_TEXTUREACCESS_STREAMING,
                                     kScreenWidth, kScreenHeight);
    }
    if (!texture_) {
        std::string reason = SDL_GetError();
        close();
        return reason;
    }
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    SDL_RenderPresent(renderer_);
    SDL_StartTextInput();
    return {};
}

void SdlWindow::close() {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
    }
    texture_ = nullptr;
    renderer_ = nullptr;
    window_ = nullptr;
    if (videoReady_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoReady_ = false;
    }
}

std::uint32_t SdlWindow::windowId() const { return window_ ? SDL_GetWindowID(window_) : 0; }

void SdlWindow::present(const std::uint32_t* rgb) {
    if (!texture_) return;
    SDL_UpdateTexture(texture_, nullptr, rgb, kScreenWidth * static_cast<int>(sizeof(std::uint32_t)));
    refresh();
}

void SdlWindow::refresh() {
    if (!texture_) return;
    int outputWidth = 0;
    int outputHeight = 0;
    SDL_GetRendererOutputSize(renderer_, &outputWidth, &outputHeight);
    const PictureRect fit = fitPicture(outputWidth, outputHeight);
    const SDL_Rect target{fit.x, fit.y, fit.width, fit.height};
    SDL_RenderClear(renderer_);
    SDL_RenderCopy(renderer_, texture_, nullptr, &target);
    SDL_RenderPresent(renderer_);
}

PictureRect SdlWindow::pictureRect() const {
    int width = kScreenWidth * scale_;
    int height = kScreenHeight * scale_;
    if (window_) SDL_GetWindowSize(window_, &width, &height);
    return fitPicture(width, height);
}

ScreenPoint SdlWindow::toScreen(int windowX, int windowY) const {
    return windowToScreen(pictureRect(), windowX, windowY);
}

}  // namespace host
