#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <utility>

#include "host/live/WakeableWait.h"
#include "machine/LiveClock.h"

struct _XDisplay;

namespace host {

// The clock of a live run: machine time as machine::LiveClock keeps it. While the window is
// open, a poll point with nothing to do sleeps until window events arrive, so mouse and keyboard
// input end the wait as soon as they come: on X11 in poll() on the X server's connection and an
// eventfd, with other video drivers in SDL's event wait; without a window it sleeps on the
// machine's condition variable. wake() (from the audio thread) ends any kind of wait.
class SdlLiveClock : public machine::Clock {
public:
    static constexpr machine::Nanos kShortestEventWait = machine::kMillisecond;
    // SDL does some of its work only when pumped: it keeps the screen saver off by resetting it
    // every 30 s. After sleeps that nothing on the window ended it is still pumped this often.
    static constexpr machine::Nanos kQuietPumpInterval = machine::kSecond;

    SdlLiveClock();
    ~SdlLiveClock() override;
    SdlLiveClock(const SdlLiveClock&) = delete;
    SdlLiveClock& operator=(const SdlLiveClock&) = delete;

    machine::Nanos now() const override { return wall_.now(); }
    void spend(machine::Nanos cost) override { wall_.spend(cost); }
    void catchUp(machine::Nanos next) override { wall_.catchUp(next); }
    void waitUntil(machine::Nanos deadline) override;
    machine::Nanos sleepUntil(machine::Nanos deadline) override;
    void wake() override;
    bool isVirtual() const override { return false; }

    // Asked on the program's thread before a wait of a millisecond or more sleeps; true when it
    // did something (showed a picture) that ends the wait instead.
    void setBeforeSleep(std::function<bool()> beforeSleep) { beforeSleep_ = std::move(beforeSleep); }
    // The window opened or closed: which wait to use. With the X server connection SDL draws the
    // window through, the wait watches that connection itself (see sleepInX11).
    void setWindowOpen(bool open, _XDisplay* x11 = nullptr);
    // True once after a wait for window events ended, which has fetched the window system's
    // events into SDL's queue as far as there were any.
    bool takeEventWaitEnded() { return std::exchange(eventWaitEnded_, false); }
    // The SDL event type that wake() posts; the host tells the clock when it has taken one out
    // of SDL's queue, so that the next wake() posts another.
    std::uint32_t wakeEventType() const { return wakeEvent_; }
    void wakeEventTaken();

private:
    machine::Nanos sleepInX11(machine::Nanos left);
    void pumpX11(machine::Nanos now);

    machine::LiveClock wall_;
    bool eventsReady_ = false;
    std::uint32_t wakeEvent_ = 0;
    std::atomic<bool> windowOpen_{false};
    std::atomic<bool> wakePosted_{false};     // a wake-up event is in SDL's queue
    std::atomic<bool> wakeRequested_{false};  // wake() came after the last wait began
    bool eventWaitEnded_ = false;             // the program's thread only
    WakeableWait wakeWait_;
    _XDisplay* x11_ = nullptr;           // the program's thread only
    std::atomic<bool> x11Wait_{false};   // wake() writes to wakeWait_, not to SDL's queue
    std::atomic<bool> sleeping_{false};  // the program's thread sleeps in wakeWait_
    machine::Nanos lastPump_ = 0;        // wall time of the last pump of SDL's events in sleepInX11
    std::function<bool()> beforeSleep_;
};

}  // namespace host
