#pragma once
#include <algorithm>

#include "machine/Clock.h"

namespace host {

// When the window shows the rows that video memory changed. A picture is shown when the program
// stops drawing to wait, so that one frame's drawing reaches the window at once and the wait is
// not ended again a moment later for the rest of it; a program that draws without waiting is
// shown at most a frame interval late. Never more often than once a frame interval, and the first
// picture at once.
class PresentPacing {
public:
    explicit PresentPacing(machine::Nanos frameInterval) : frameInterval_(frameInterval) {}

    // Rows changed (true) or not since the last look, at machine time now.
    void drawn(bool changed, machine::Nanos now) {
        if (changed && !pending_) pendingSince_ = now;
        pending_ = pending_ || changed;
    }
    // At a poll point: rows have waited too long for a wait.
    bool dueWhileDrawing(machine::Nanos now) const { return pending_ && now >= nextAt(); }
    // When the machine is about to sleep.
    bool dueBeforeWait(machine::Nanos now) const {
        return pending_ && (!presentedOnce_ || now - lastPresent_ >= frameInterval_);
    }
    // The latest a picture of pending rows is due; kNever with none.
    machine::Nanos nextAt() const {
        if (!pending_) return machine::kNever;
        if (!presentedOnce_) return 0;
        return std::max(lastPresent_, pendingSince_) + frameInterval_;
    }
    void presented(machine::Nanos now) {
        lastPresent_ = now;
        presentedOnce_ = true;
        pending_ = false;
    }
    // The window opened or closed: its first picture is shown at once.
    void restart() {
        presentedOnce_ = false;
        pending_ = false;
    }

private:
    machine::Nanos frameInterval_;
    machine::Nanos lastPresent_ = 0;
    machine::Nanos pendingSince_ = 0;
    bool pending_ = false;
    bool presentedOnce_ = false;
};

}  // namespace host
