#include "host/live/SdlWindow.h"

#include <SDL.h>
#include <SDL_syswm.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <utility>

#include "WindowIcon.h"  // generated from data/icons

namespace host {

static_assert(SdlWindow::kScreenWidth == ChangedBands::kWidth && SdlWindow::kScreenHeight == ChangedBands::kHeight);

namespace {
// The first window pixel (of size window pixels) that shows screen pixel s or a later one.
int firstWindowPixel(int s, int size, int screenSize) {
    return static_cast<int>((static_cast<long long>(s) * size + screenSize - 1) / screenSize);
}
// SDL's drivers that draw nowhere a user can see.
bool drawsNowhere(std::string_view driver) { return driver == "offscreen" || driver == "dummy"; }

bool noDisplay() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    return (x11 == nullptr || *x11 == '\0') && (wayland == nullptr || *wayland == '\0');
}

std::string withAdvice(std::string reason) {
    if (noDisplay()) reason += " (no display: DISPLAY and WAYLAND_DISPLAY are unset; run with --headless)";
    return reason;
}

std::string invisibleDriver() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver == nullptr || !drawsNowhere(driver)) return {};
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (asked != nullptr && std::string_view(asked) == driver) return {};
    return noDisplay() ? "no display (DISPLAY and WAYLAND_DISPLAY are unset); run with --headless"
                       : std::string("SDL found only its \"") + driver +
                             "\" video driver, which shows nothing; run with --headless";
}

}  // namespace

SdlWindow::SdlWindow(int scale, bool fitDisplay)
    : scale_(std::max(scale, 1)), fitDisplay_(fitDisplay), shown_(std::size_t{kScreenWidth} * kScreenHeight, 0) {}

SdlWindow::~SdlWindow() { close(); }

std::string SdlWindow::open() {
    if (window_) return {};
    if (!videoReady_) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return withAdvice(SDL_GetError());
        videoReady_ = true;
    }
    // Without a display SDL falls back on a driver that shows nothing: a tuner nobody can see.
    // Such a driver is taken only when it was asked for by name.
    if (const std::string why = invisibleDriver(); !why.empty()) {
        close();
        return why;
    }
    // The picture goes straight into the window system's own framebuffer (shared memory on
    // X11): a GL context only to copy a few changed pixels would cost more than the copy.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    // A centred window opens on the first display; a laptop's 1366x768 has no room for scale 2.
    if (SDL_Rect usable; fitDisplay_ && SDL_GetDisplayUsableBounds(0, &usable) == 0)
        scale_ = largestFittingScale(usable.w, usable.h);
    window_ = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kScreenWidth * scale_,
                               kScreenHeight * scale_, SDL_WINDOW_RESIZABLE);
    if (!window_ || !SDL_GetWindowSurface(window_)) {
        std::string reason = SDL_GetError();
        close();
        return reason;
    }
    if (SDL_Surface* icon =
            SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint8_t*>(kWindowIconRgba), kWindowIconWidth,
                                               kWindowIconHeight, 32, kWindowIconWidth * 4, SDL_PIXELFORMAT_RGBA32)) {
        SDL_SetWindowIcon(window_, icon);  // SDL keeps a copy
        SDL_FreeSurface(icon);
    }
    std::fill(shown_.begin(), shown_.end(), 0);
    redraw();
    SDL_StartTextInput();
    return {};
}

_XDisplay* SdlWindow::x11Display() const {
#if defined(SDL_VIDEO_DRIVER_X11)
    if (!window_) return nullptr;
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    if (!SDL_GetWindowWMInfo(window_, &info) || info.subsystem != SDL_SYSWM_X11) return nullptr;
    return info.info.x11.display;
#else
    return nullptr;
#endif
}

void SdlWindow::setTitle(std::string title) {
    title_ = std::move(title);
    if (window_) SDL_SetWindowTitle(window_, title_.c_str());
}

void SdlWindow::close() {
    if (window_) {
        SDL_StopTextInput();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
    }
    if (videoReady_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        videoReady_ = false;
    }
}

void SdlWindow::present(const std::uint32_t* rgb) { present(rgb, Rows().set()); }

void SdlWindow::present(const std::uint32_t* rgb, const Rows& rows) {
    if (!window_) return;
    const ChangedBands bands = ChangedBands::update(rgb, shown_.data(), rows);
    if (bands.count > 0) draw(bands.band.data(), bands.count, false);
}

void SdlWindow::redraw() {
    if (!window_) return;
    const ScreenRect whole{0, 0, kScreenWidth, kScreenHeight};
    draw(&whole, 1, true);
}

void SdlWindow::draw(const ScreenRect* parts, int count, bool wholeWindow) {
    // After a resize the old framebuffer is gone: asking again gives the new one.
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (!surface) return;
    const PictureRect fit = fitPicture(surface->w, surface->h);
    if (wholeWindow) SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));

    std::array<SDL_Rect, ChangedBands::kMaxBands> sent{};
    int sentCount = 0;
    if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
    for (int i = 0; i < count && sentCount < static_cast<int>(sent.size()); ++i)
        if (drawPart(*surface, fit, parts[i], sent[static_cast<std::size_t>(sentCount)])) ++sentCount;
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);

    if (wholeWindow) {
        SDL_UpdateWindowSurface(window_);
    } else if (sentCount > 0) {
        SDL_UpdateWindowSurfaceRects(window_, sent.data(), sentCount);
    }
}

bool SdlWindow::drawPart(SDL_Surface& surface, const PictureRect& fit, const ScreenRect& source, SDL_Rect& sent) {
    const int dx0 = firstWindowPixel(source.x0, fit.width, kScreenWidth);
    const int dx1 = firstWindowPixel(source.x1, fit.width, kScreenWidth);
    const int dy0 = firstWindowPixel(source.y0, fit.height, kScreenHeight);
    const int dy1 = firstWindowPixel(source.y1, fit.height, kScreenHeight);
    if (dx0 >= dx1 || dy0 >= dy1) return false;
    const int width = dx1 - dx0;
    row_.resize(static_cast<std::size_t>(width));

    auto* pixels = static_cast<std::uint8_t*>(surface.pixels);
    const auto bytesPerPixel = surface.format->BytesPerPixel;
    const bool sameFormat =
        surface.format->format == SDL_PIXELFORMAT_RGB888 || surface.format->format == SDL_PIXELFORMAT_ARGB8888;
    int previousSourceRow = -1;
    for (int dy = dy0; dy < dy1; ++dy) {
        const int sy = static_cast<int>(static_cast<long long>(dy) * kScreenHeight / fit.height);
        // Rows that repeat a screen row (a whole scale) are built once.
        if (sy != previousSourceRow) {
            const std::uint32_t* in = shown_.data() + sy * kScreenWidth;
            std::uint32_t* scaled = row_.data();
            if (fit.width % kScreenWidth == 0) {
                // A whole scale: the part starts and ends on screen pixel edges, and each
                // screen pixel is repeated, with no division per pixel.
                const int scale = fit.width / kScreenWidth;
                for (int sx = source.x0; sx < source.x1; ++sx) {
                    const std::uint32_t v = in[sx] | 0xFF000000u;
                    for (int k = 0; k < scale; ++k) *scaled++ = v;
                }
            } else {
                for (int i = 0; i < width; ++i) {
                    const int sx = static_cast<int>(static_cast<long long>(dx0 + i) * kScreenWidth / fit.width);
                    scaled[i] = in[sx] | 0xFF000000u;
                }
            }
            previousSourceRow = sy;
        }
        std::uint8_t* out = pixels + static_cast<std::ptrdiff_t>(fit.y + dy) * surface.pitch +
                            static_cast<std::ptrdiff_t>(fit.x + dx0) * bytesPerPixel;
        if (sameFormat) {
            std::memcpy(out, row_.data(), row_.size() * sizeof(std::uint32_t));
        } else {
            SDL_ConvertPixels(width, 1, SDL_PIXELFORMAT_ARGB8888, row_.data(),
                              width * static_cast<int>(sizeof(std::uint32_t)), surface.format->format, out,
                              surface.pitch);
        }
    }
    sent = {fit.x + dx0, fit.y + dy0, width, dy1 - dy0};
    return true;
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
