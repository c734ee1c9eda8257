#pragma once
#include <cstdio>
#include <string>

#include "app/ProgramHooks.h"

namespace host {

// --log: one tab-separated line per frame cycle, after a header line that starts with "#":
// frame, time (seconds into the input of the block's first sample; negative for the block heard
// before the input began), peak, gain, frequency, note (-1..108), name (scientific pitch
// notation, A4 = note 58, "-" without a note), cents, tolerance, range ("ok" or "out"), machine
// (machine seconds at the hand-over, the clock a --script's times are on).
class FrameLog {
public:
    static constexpr const char* kHeader =
        "# frame\ttime\tpeak\tgain\tfrequency\tnote\tname\tcents\ttolerance\trange\tmachine";

    // "-" writes to standard output. Check ok() afterwards; error() names the failure.
    explicit FrameLog(const std::string& path);
    ~FrameLog();
    FrameLog(const FrameLog&) = delete;
    FrameLog& operator=(const FrameLog&) = delete;

    [[nodiscard]] bool ok() const { return file_ != nullptr; }
    [[nodiscard]] const std::string& error() const { return error_; }

    void write(const app::FrameReport& report, double inputTime);

    // One line without its line end.
    [[nodiscard]] static std::string line(const app::FrameReport& report, double inputTime);
    // "C4", "C#4", "A4" for notes 49, 50, 58; "-" for 0, -1 or anything outside 1..108.
    [[nodiscard]] static std::string noteName(int note);

private:
    std::FILE* file_ = nullptr;
    bool ownsFile_ = false;
    bool headerWritten_ = false;
    std::string error_;
};

}  // namespace host
