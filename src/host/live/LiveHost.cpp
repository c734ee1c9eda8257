#include "host/live/LiveHost.h"

#include <SDL.h>

#include <filesystem>
#include <string>

#include "host/live/KeyMapping.h"
#include "host/live/SdlLiveClock.h"
#include "machine/KeyCodes.h"
#include "machine/Machine.h"

namespace host {

namespace {
// SDL's buttons as the mouse driver numbers them (0 left, 1 right, 2 middle).
int driverButton(Uint8 sdlButton) {
    switch (sdlButton) {
    case SDL_BUTTON_LEFT:
        return 0;
    case SDL_BUTTON_RIGHT:
        return 1;
    case SDL_BUTTON_MIDDLE:
        return 2;
    default:
        return -1;
    }
}
}  // namespace

LiveHost::LiveHost(HostOptions options)
    : Host(std::move(options)),
      window_(this->options().scale, !this->options().scaleGiven),
      frame_(std::size_t{SdlWindow::kScreenWidth} * SdlWindow::kScreenHeight) {}

LiveHost::~LiveHost() = default;

std::unique_ptr<machine::Clock> LiveHost::makeClock() {
    auto clock = std::make_unique<SdlLiveClock>();
    clock->setBeforeSleep([this] { return presentBeforeWait(); });
    clock_ = clock.get();
    return clock;
}

bool LiveHost::showMode(std::uint8_t mode, std::string& reason) {
    if (mode != machine::VideoBios::kGraphicsMode) {
        setWindowOpen(false);
        return true;
    }
    const std::string failure = window_.open();
    if (!failure.empty()) {
        reason = "cannot open a window: " + failure;
        return false;
    }
    setWindowOpen(true);
    return true;
}

void LiveHost::setWindowOpen(bool open) {
    if (!open) window_.close();
    if (clock_) clock_->setWindowOpen(open, open ? window_.x11Display() : nullptr);
    pacing_.restart();
    if (open) {
        changedRows_.set();
        shownPlanes_.forget();
        pacing_.drawn(true, 0);
    } else {
        changedRows_.reset();
    }
}

void LiveHost::starting(machine::Machine& machine) {
    machine_ = &machine;
    machine.attach(*this);
    if (options().input.kind == InputSpec::Kind::File) watchForEndOfFile(machine, kEndOfFileCheck);
    if (options().input.kind == InputSpec::Kind::Capture) watchForNoInput(machine, kEndOfFileCheck, false);
}

void LiveHost::watchForNoInput(machine::Machine& machine, machine::Nanos at, bool saidSo) {
    machine.schedule(at, [this, &machine, at, saidSo] {
        const bool none = source() && !source()->unavailable().empty();
        if (none != saidSo) window_.setTitle(none ? "Koravel - no sound input" : "Koravel");
        watchForNoInput(machine, at + kEndOfFileCheck, none);
    });
}

void LiveHost::watchForEndOfFile(machine::Machine& machine, machine::Nanos at) {
    machine.schedule(at, [this, &machine, at] {
        if (source() && source()->ended()) {
            const std::string name = std::filesystem::path(options().input.path).filename().string();
            window_.setTitle("Koravel - " + name + " has ended");
            return;
        }
        watchForEndOfFile(machine, at + kEndOfFileCheck);
    });
}

void LiveHost::ended(machine::Machine& machine) {
    machine.detach(*this);
    setWindowOpen(false);
    machine_ = nullptr;
}

void LiveHost::advanceTo(machine::Nanos now) {
    // SDL's event wait has just asked the window system for its events. A program that runs
    // without waiting is asked every few milliseconds, not at every poll point: each asking
    // costs the window system's socket a read or more.
    const bool waited = clock_ != nullptr && clock_->takeEventWaitEnded();
    if (waited || now - lastPump_ >= kPumpInterval) {
        if (!waited) SDL_PumpEvents();
        lastPump_ = now;
        takeEvents();
    }
    takeChangedRows(now);
    if (window_.isOpen() && pacing_.dueWhileDrawing(now)) present(now);
}

machine::Nanos LiveHost::nextEventAt() const { return window_.isOpen() ? pacing_.nextAt() : machine::kNever; }

void LiveHost::takeChangedRows(machine::Nanos now) {
    if (!machine_) return;
    const machine::Vga::Rows fresh = machine_->vga().takeChangedRows();
    changedRows_ |= fresh;
    pacing_.drawn(fresh.any(), now);
}

bool LiveHost::presentBeforeWait() {
    if (!machine_ || !window_.isOpen()) return false;
    const machine::Nanos now = machine_->clock().now();
    takeChangedRows(now);
    if (!pacing_.dueBeforeWait(now)) return false;
    present(now);
    return true;
}

void LiveHost::present(machine::Nanos now) {
    // Rows nobody wrote to since the last picture are still right in frame_ and in the window,
    // and so are rows written back to what they were.
    const machine::Vga::Rows rows = shownPlanes_.differing(machine_->vga(), changedRows_);
    machine_->vga().render(frame_.data(), rows);
    window_.present(frame_.data(), rows);
    pacing_.presented(now);
    changedRows_.reset();
}

void LiveHost::takeEvents() {
    if (!machine_) return;
    machine::Machine& m = *machine_;
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        switch (event.type) {
        case SDL_QUIT:  // Ctrl+C or a termination request from outside
            requestEnd();
            break;
        case SDL_WINDOWEVENT:
            if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
                m.bios().pushKey(machine::keys::kEsc);
            } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                       event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) {
                window_.redraw();
            }
            break;
        case SDL_MOUSEMOTION: {
            const ScreenPoint p = window_.toScreen(event.motion.x, event.motion.y);
            m.mouse().hostMove(p.x, p.y);
            break;
        }
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            const int button = driverButton(event.button.button);
            if (button < 0) break;
            const ScreenPoint p = window_.toScreen(event.button.x, event.button.y);
            m.mouse().hostMove(p.x, p.y);
            m.mouse().hostButton(button, event.type == SDL_MOUSEBUTTONDOWN);
            break;
        }
        case SDL_KEYDOWN:
            if (const auto code = biosCodeForKey(event.key.keysym.sym, event.key.keysym.mod)) {
                m.bios().pushKey(*code);
            }
            break;
        case SDL_TEXTINPUT:
            for (const std::uint16_t code : biosCodesForText(event.text.text)) m.bios().pushKey(code);
            break;
        default:
            // Among them the clock's wake-up events: they only ended a wait.
            if (clock_ != nullptr && event.type == clock_->wakeEventType()) clock_->wakeEventTaken();
            break;
        }
    }
}

}  // namespace host
