#include "host/batch/HeldRows.h"

#include <string_view>

#include "host/outputs/FrameLog.h"

namespace host {

HeldFrameLog::HeldFrameLog(HeldRows& held, std::string spillPath, LogFormat format)
    : held_(held), spillPath_(std::move(spillPath)), format_(format) {
    held_ = HeldRows{};
}

bool HeldFrameLog::frame(const app::FrameReport& report, double inputTime) {
    if (spilled_) return spilled_->writeLine(FrameLog::line(report, inputTime, format_));
    held_.text += FrameLog::line(report, inputTime, format_);
    held_.text += '\n';
    return held_.text.size() <= HeldRows::kHeldAtMost || spill();
}

bool HeldFrameLog::spill() {
    held_.spilled = true;
    spilled_ = std::make_unique<TextOutput>(spillPath_, FrameLog::header(format_));
    std::string_view rest = held_.text;
    while (spilled_->ok() && !rest.empty()) {
        const auto end = rest.find('\n');
        spilled_->writeLine(std::string(rest.substr(0, end)));
        rest.remove_prefix(end + 1);
    }
    std::string().swap(held_.text);
    return spilled_->ok();
}

bool HeldFrameLog::finish() { return !spilled_ || spilled_->finish(); }

void HeldFrameLog::abandon() {
    if (spilled_) spilled_->abandon();
    held_ = HeldRows{};
}

const std::string& HeldFrameLog::error() const {
    static const std::string none;
    return spilled_ ? spilled_->error() : none;
}

}  // namespace host
