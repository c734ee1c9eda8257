#include "host/live/SdlLiveClock.h"

#include <SDL.h>
#include <X11/Xlib.h>
#include <sys/prctl.h>

#include <algorithm>

namespace host {

SdlLiveClock::SdlLiveClock() {
    // The machine's waits end when their event is due, to within microseconds. Linux lets a
    // thread's timed sleeps run up to 50 us long by default, which made every DSP command's
    // few-microsecond busy wait a 50 us one and moved the timer ticks the rate measurement sees:
    // 0.2 to 0.8 ms of error over its 0.66 s, readings up to 0.15 % off.
    prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
    // The event queue stays up for the whole run, so the audio thread may post to it at any
    // moment, window or not.
    // Closing the window is the program's Esc, not a request to quit from outside.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    eventsReady_ = SDL_InitSubSystem(SDL_INIT_EVENTS) == 0;
    if (eventsReady_) wakeEvent_ = SDL_RegisterEvents(1);
    if (wakeEvent_ == static_cast<std::uint32_t>(-1)) wakeEvent_ = 0;
}

SdlLiveClock::~SdlLiveClock() {
    if (eventsReady_) SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

void SdlLiveClock::waitUntil(machine::Nanos deadline) {
    sleepUntil(deadline);
    wall_.catchUp(deadline);
}

machine::Nanos SdlLiveClock::sleepUntil(machine::Nanos deadline) {
    // Something arrived since the last wait: the machine looks at it before it sleeps.
    if (wakeRequested_.exchange(false)) return wall_.wall();
    const machine::Nanos left = deadline - wall_.wall();
    if (left >= kShortestEventWait && beforeSleep_ && beforeSleep_()) return wall_.wall();
    // Without a window there are no window events to wait for; a wait shorter than SDL's
    // millisecond (a DSP command's busy time) needs none either: the host fetches them every few
    // milliseconds anyway.
    if (!windowOpen_.load() || !eventsReady_ || left < kShortestEventWait) return wall_.sleepUntil(deadline);
    if (x11_ != nullptr) return sleepInX11(left);
    // Whole milliseconds, rounded up so the wait does not end just short of the deadline; an
    // hour at most, as "until something happens".
    const machine::Nanos ms =
        std::min<machine::Nanos>((left + machine::kMillisecond - 1) / machine::kMillisecond, 3'600'000);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    eventWaitEnded_ = true;
    return wall_.wall();
}

void SdlLiveClock::setWindowOpen(bool open, _XDisplay* x11) {
    x11_ = open && wakeWait_.ready() ? x11 : nullptr;
    x11Wait_.store(x11_ != nullptr);
    windowOpen_.store(open);
}

machine::Nanos SdlLiveClock::sleepInX11(machine::Nanos left) {
    // SDL's own wait asks the X server's socket for events about twenty times a wait, and a
    // wake-up posted to its queue goes through the X server and back. This one looks once:
    // events SDL or Xlib hold already, then what the socket holds (XPending also sends what
    // Xlib has buffered, so the server is not left waiting for requests while we sleep), and
    // only then sleeps on the socket and the wake-ups' eventfd together.
    eventWaitEnded_ = true;
    if (SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT) == SDL_TRUE) return wall_.wall();
    if (XPending(x11_) > 0) {
        pumpX11(wall_.wall());
        return wall_.wall();
    }
    // wake() writes to the eventfd only while this thread sleeps on it, so that the program's
    // own wake-ups (sound that was there already when the card asked) cost no system call: of
    // the flag it sets and the one set here, each side sees the other's, and no wake-up is lost.
    sleeping_.store(true);
    if (wakeRequested_.exchange(false)) {
        sleeping_.store(false);
        return wall_.wall();
    }
    const WakeableWait::Ended ended =
        wakeWait_.wait(ConnectionNumber(x11_), std::min<machine::Nanos>(left, 3'600 * machine::kSecond));
    sleeping_.store(false);
    const machine::Nanos woke = wall_.wall();
    if (ended == WakeableWait::Ended::kFailed) {
        // Never to fail at once again and again: SDL's own wait from now on.
        x11_ = nullptr;
        x11Wait_.store(false);
    }
    // Input, a failed wait or a signal that cut the sleep short is looked at at once (a signal
    // the host's watch caught ends the run at the next poll point); otherwise SDL is pumped
    // only as often as its own timed work needs.
    if (ended == WakeableWait::Ended::kReadable || ended == WakeableWait::Ended::kInterrupted ||
        ended == WakeableWait::Ended::kFailed || woke - lastPump_ >= kQuietPumpInterval) {
        pumpX11(woke);
    }
    return woke;
}

void SdlLiveClock::pumpX11(machine::Nanos now) {
    SDL_PumpEvents();
    lastPump_ = now;
}

void SdlLiveClock::wakeEventTaken() { wakePosted_.store(false); }

void SdlLiveClock::wake() {
    wakeRequested_.store(true);
    wall_.wake();
    if (x11Wait_.load()) {
        if (sleeping_.load()) wakeWait_.wake();
        return;
    }
    // One wake-up event in the queue is enough until the host takes it out: that event alone
    // ends an event wait that began before the wake, and the request above one that begins
    // after it.
    if (eventsReady_ && wakeEvent_ != 0 && windowOpen_.load() && !wakePosted_.exchange(true)) {
        SDL_Event event{};
        event.type = wakeEvent_;
        if (SDL_PushEvent(&event) <= 0) wakePosted_.store(false);  // a full queue took nothing
    }
}

}  // namespace host
