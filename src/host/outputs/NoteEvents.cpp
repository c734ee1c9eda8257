#include "host/outputs/NoteEvents.h"

#include <algorithm>

namespace host {

namespace {

bool soundsANote(const NoteFrame& frame) { return frame.inRange && frame.note >= 1 && frame.note <= 108; }

template <typename T>
double median(std::vector<T> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? static_cast<double>(values[n / 2])
                      : (static_cast<double>(values[n / 2 - 1]) + static_cast<double>(values[n / 2])) / 2.0;
}

}  // namespace

std::optional<NoteEvent> NoteTracker::add(const NoteFrame& frame) {
    if (!run_.empty()) {
        if (soundsANote(frame) && frame.note == run_.front().note) {
            gap_.clear();
            run_.push_back(frame);
            return std::nullopt;
        }
        gap_.push_back(frame);
        if (gap_.size() <= kBridgedGap) return std::nullopt;
        // The run is over; what came after it may begin the next one.
        std::optional<NoteEvent> ended = close();
        std::vector<NoteFrame> after;
        after.swap(gap_);
        for (const NoteFrame& later : after) add(later);
        return ended;
    }
    if (soundsANote(frame)) run_.push_back(frame);
    return std::nullopt;
}

std::optional<NoteEvent> NoteTracker::finish() {
    gap_.clear();
    return close();
}

std::optional<NoteEvent> NoteTracker::close() {
    std::vector<NoteFrame> run;
    run.swap(run_);
    if (run.size() < kShortestNote) return std::nullopt;
    NoteEvent event;
    event.onset = run.front().time;
    event.end = run.back().time + run.back().blockSeconds;
    event.note = run.front().note;
    event.frames = static_cast<int>(run.size());
    std::vector<double> frequencies;
    std::vector<int> cents;
    for (const NoteFrame& f : run) {
        frequencies.push_back(f.frequency);
        cents.push_back(f.cents);
    }
    event.frequency = median(frequencies);
    event.cents = median(cents);
    return event;
}

}  // namespace host
