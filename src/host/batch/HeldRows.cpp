/*
 * Keeps a run's log lines in memory and moves them to a file when they grow too many. frame
 * appends to the caller's HeldRows and adds the bytes to a total shared by the batch's files; once
 * either limit is passed, spill writes the held lines out and later frames go straight to that
 * file.
 */
#include "host/batch/HeldRows.h"

#include <string_view>

#include "host/outputs/FrameLog.h"

namespace host {

HeldFrameLog::HeldFrameLog(HeldRows& held, std::atomic<std::size_t>& allHeld, std::string spillPath, LogFormat format)
    : held_(held), allHeld_(allHeld), spillPath_(std::move(spillPath)), format_(format) {
    // Whatever an earlier use left in held is taken off the total before it is dropped, or the
    // total would stay too high.
    allHeld_ -= held_.text.size();
    held_ = HeldRows{};
}

bool HeldFrameLog::frame(const app::FrameReport& report, double inputTime) {
    std::string line = FrameLog::line(report, inputTime, format_);
    if (spilled_) return spilled_->writeLine(line);
    line += '\n';
    held_.text += line;
    // The atomic += gives back the new total, so no separate read is needed while other threads
    // add theirs.
    const std::size_t all = allHeld_ += line.size();
    return (held_.text.size() <= HeldRows::kHeldAtMost && all <= HeldRows::kAllHeldAtMost) || spill();
}

bool HeldFrameLog::spill() {
    held_.spilled = true;
    spilled_ = std::make_unique<TextOutput>(spillPath_, FrameLog::header(format_));
    std::string_view rest = held_.text;
    while (spilled_->ok() && !rest.empty()) {
        const auto end = rest.find('\n');
        spilled_->writeLine(std::string(rest.substr(0, end)));
        // Every held line was ended by a line feed in frame, so end is a real position here.
        rest.remove_prefix(end + 1);
    }
    allHeld_ -= held_.text.size();
    // Swapping with an empty string gives the memory back, where clear() may keep the capacity.
    std::string().swap(held_.text);
    return spilled_->ok();
}

bool HeldFrameLog::finish() { return !spilled_ || spilled_->finish(); }

void HeldFrameLog::abandon() {
    if (spilled_) spilled_->abandon();
    allHeld_ -= held_.text.size();
    held_ = HeldRows{};
}

const std::string& HeldFrameLog::error() const {
    static const std::string none;
    return spilled_ ? spilled_->error() : none;
}

}  // namespace host
