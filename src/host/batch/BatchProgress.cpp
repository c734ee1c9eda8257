/*
 * Formats a batch's standing as one line of text and redraws it in place on a terminal. The
 * drawing state is a flag and the time of the last drawing, which update uses to limit its rate
 * and clear uses to know whether there is a line to wipe.
 */
#include "host/batch/BatchProgress.h"

#include <cmath>

namespace host {
namespace {

std::string clockTime(double seconds) {
    // Rounding up keeps a running batch from showing 0:00: 6.2 seconds gives 0:07, and 3661 gives
    // 1:01:01.
    const auto whole = static_cast<long long>(std::ceil(seconds));
    char text[32];
    if (whole >= 3600)
        std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", whole / 3600, whole / 60 % 60, whole % 60);
    else
        std::snprintf(text, sizeof text, "%lld:%02lld", whole / 60, whole % 60);
    return text;
}

}  // namespace

std::string progressLine(const BatchStanding& s) {
    const double speed = s.elapsed > 0.0 ? s.heard / s.elapsed : 0.0;
    std::string left = "--";
    // Tested first because the expected length may be unknown or differ from what was heard, even
    // with all files done.
    if (s.done == s.total)
        left = clockTime(0.0);
    else if (speed > 0.0 && s.expected > s.heard)
        left = clockTime((s.expected - s.heard) / speed);
    char text[160];
    std::snprintf(text, sizeof text, "%zu/%zu files, %.2f h of audio, %.0fx real time, %s left", s.done, s.total,
                  s.heard / 3600.0, speed, left.c_str());
    return text;
}

void ProgressLine::update(const BatchStanding& standing) {
    if (!shown_) return;
    const Clock::time_point now = Clock::now();
    // Without drawn_ the first line, or the first after a clear, could be held back by the
    // interval.
    if (drawn_ && now - last_ < kRedrawEvery) return;
    last_ = now;
    drawn_ = true;
    // The cursor goes back to the line's start, so a message written meanwhile takes the line.
    std::fprintf(to_, "\r\033[K%s\r", progressLine(standing).c_str());
    std::fflush(to_);
}

void ProgressLine::clear() {
    if (!shown_ || !drawn_) return;
    drawn_ = false;
    std::fputs("\r\033[K", to_);
    std::fflush(to_);
}

}  // namespace host
