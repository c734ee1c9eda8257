#pragma once
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <string>

namespace host {

// Where a batch stands, for its progress line.
struct BatchStanding {
    std::size_t done = 0;   // files finished (tuned or failed)
    std::size_t total = 0;  // files in the batch
    double heard = 0.0;     // seconds of audio tuned, in the files finished and those under way
    double expected = 0.0;  // seconds of audio in the whole batch, as far as can be told; 0: unknown
    double elapsed = 0.0;   // wall seconds since the batch began
};

// "12/40 files, 0.52 h of audio, 4800x real time, 0:07 left": the files, the audio hours, the
// speed over the batch so far and the time the rest takes at it ("--" until it can be told).
std::string progressLine(const BatchStanding& standing);

// The progress line on a terminal: redrawn in place at most ten times a second, and cleared at
// the end. Draws nothing unless `shown` (standard error is a terminal).
class ProgressLine {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr std::chrono::milliseconds kRedrawEvery{100};

    ProgressLine(std::FILE* to, bool shown) : to_(to), shown_(shown) {}
    ~ProgressLine() { clear(); }
    ProgressLine(const ProgressLine&) = delete;
    ProgressLine& operator=(const ProgressLine&) = delete;

    bool shown() const { return shown_; }
    // Draws the line when the last was drawn at least kRedrawEvery ago.
    void update(const BatchStanding& standing);
    void clear();

private:
    std::FILE* to_;
    bool shown_;
    bool drawn_ = false;
    Clock::time_point last_{};
};

}  // namespace host
