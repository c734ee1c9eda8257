#pragma once
#include <string>

#include "app/ProgramHooks.h"
#include "host/base/Options.h"
#include "host/outputs/LineOutput.h"

namespace host {

// --log: one line per frame cycle: frame, time (seconds into the input of the block's first
// sample; negative for the block heard before the input began), peak, gain, frequency, note
// (the program's index, -1..108), midi (MIDI note number, A4 = 69, "-" without a note), name
// (scientific pitch notation, "-" without a note), cents, tolerance, range ("ok" or "out"),
// machine (machine seconds at the hand-over, the clock of a --script's times).
// Tab-separated after a header line that starts with "#", comma-separated after a plain
// header, or one JSON object a line with the same field names.
class FrameLog : public LineOutput {
public:
    FrameLog(const std::string& path, LogFormat format);

    bool frame(const app::FrameReport& report, double inputTime) override;

    // One line without its line end, and the header line (none for JSON lines).
    [[nodiscard]] static std::string line(const app::FrameReport& report, double inputTime, LogFormat format);
    [[nodiscard]] static std::string header(LogFormat format);
    // "C4", "C#4", "A4" for notes 49, 50, 58; "-" for 0, -1 or anything outside 1..108.
    [[nodiscard]] static std::string noteName(int note);
    // The MIDI number of note 1..108 (note 58, A4, is 69); -1 without a note.
    [[nodiscard]] static int midiNumber(int note);

private:
    LogFormat format_;
};

}  // namespace host
