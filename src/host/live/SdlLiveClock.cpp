#include "host/live/SdlLiveClock.h"

#include <SDL.h>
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
    // Whole milliseconds, rounded up so the wait does not end just short of the deadline; an
    // hour at most, as "until something happens".
    const machine::Nanos ms = std::min<machine::Nanos>(
        (left + machine::kMillisecond - 1) / machine::kMillisecond, 3'600'000);
    SDL_WaitEventTimeout(nullptr, static_cast<int>(ms));
    eventWaitEnded_ = true;
    return wall_.wall();
}

void SdlLiveClock::wakeEventTaken() { wakePosted_.store(false); }

void SdlLiveClock::wake() {
    wakeRequested_.store(true);
    wall_.wake();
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
