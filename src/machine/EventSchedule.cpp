#include "machine/EventSchedule.h"

namespace machine {

void EventSchedule::schedule(Nanos at, std::function<void()> action) {
    events_.push({at, nextOrder_++, std::move(action)});
}

bool EventSchedule::runDue(Nanos now) {
    bool ran = false;
    while (!events_.empty() && events_.top().at <= now) {
        std::function<void()> action = events_.top().action;
        events_.pop();
        ran = true;
        if (action) action();
    }
    return ran;
}

}  // namespace machine
