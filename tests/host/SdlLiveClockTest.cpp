// The live clock's waits end when the audio thread says sound has arrived, however the wake-up
// and the host's taking of SDL's events fall between two waits.
#include "host/live/SdlLiveClock.h"

#include <gtest/gtest.h>

#include <SDL.h>

#include <chrono>
#include <thread>

namespace host {
namespace {

constexpr machine::Nanos kLongWait = 2 * machine::kSecond;

// What the host does at a poll point: takes every event out of SDL's queue.
void takeEvents(SdlLiveClock& clock) {
    SDL_PumpEvents();
    SDL_Event event;
    while (SDL_PeepEvents(&event, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        if (event.type == clock.wakeEventType()) clock.wakeEventTaken();
    }
}

// How long a wait of kLongWait lasted when another thread wakes the clock after `after`.
machine::Nanos waitWokenAfter(SdlLiveClock& clock, std::chrono::milliseconds after) {
    std::thread audio([&] {
        std::this_thread::sleep_for(after);
        clock.wake();
    });
    const machine::Nanos start = clock.now();
    clock.waitUntil(start + kLongWait);
    const machine::Nanos waited = clock.now() - start;
    audio.join();
    return waited;
}

TEST(SdlLiveClock, EveryWakeEndsTheEventWaitItComesIn) {
    SdlLiveClock clock;
    ASSERT_NE(clock.wakeEventType(), 0u) << SDL_GetError();
    clock.setWindowOpen(true);  // waits go through SDL's event wait
    for (int round = 0; round < 3; ++round) {
        EXPECT_LT(waitWokenAfter(clock, std::chrono::milliseconds(20)), kLongWait / 2) << "round " << round;
        takeEvents(clock);
    }
}

TEST(SdlLiveClock, AWakeTheHostTookBeforeTheWaitStillLetsTheNextWakeEndIt) {
    SdlLiveClock clock;
    ASSERT_NE(clock.wakeEventType(), 0u) << SDL_GetError();
    clock.setWindowOpen(true);
    // Sound arrives while the machine is busy; the host takes the wake-up event at a poll point.
    clock.wake();
    takeEvents(clock);
    // The wait right after that returns at once: the machine looks at the sound first.
    const machine::Nanos start = clock.now();
    clock.waitUntil(start + kLongWait);
    EXPECT_LT(clock.now() - start, kLongWait / 2);
    // Then the next wake-up still ends a wait that is already under way.
    EXPECT_LT(waitWokenAfter(clock, std::chrono::milliseconds(20)), kLongWait / 2);
}

}  // namespace
}  // namespace host
