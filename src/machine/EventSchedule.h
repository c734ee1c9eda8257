#pragma once
#include <cstdint>
#include <functional>
#include <queue>
#include <vector>

#include "machine/Clock.h"

namespace machine {

// Host events due at given machine times (scripted clicks and keys of a headless run). They run
// at poll points, in time order, events at the same time in the order they were scheduled.
class EventSchedule {
public:
    void schedule(Nanos at, std::function<void()> action);
    // Runs every event due by `now`, including ones that a running event schedules for a time
    // that has already come. Returns whether any ran.
    bool runDue(Nanos now);
    Nanos nextAt() const { return events_.empty() ? kNever : events_.top().at; }
    std::size_t size() const { return events_.size(); }

private:
    struct Event {
        Nanos at;
        std::uint64_t order;
        std::function<void()> action;
    };
    struct Later {
        bool operator()(const Event& a, const Event& b) const { return a.at != b.at ? a.at > b.at : a.order > b.order; }
    };
    std::priority_queue<Event, std::vector<Event>, Later> events_;
    std::uint64_t nextOrder_ = 0;
};

}  // namespace machine
