#pragma once
#include <string>

#include "app/ProgramHooks.h"
#include "host/base/Options.h"
#include "host/outputs/LineOutput.h"
#include "host/outputs/NoteEvents.h"

namespace host {

// --notes: the notes of the input as events, one line each when the note has ended: onset and
// end (input seconds, as the log's time), name, midi, frequency (the median over the note's
// frames), cents (the median of the deviations shown) and frames. In the log's format.
class NoteLog : public LineOutput {
public:
    NoteLog(const std::string& path, LogFormat format);

    bool frame(const app::FrameReport& report, double inputTime) override;
    // Writes the note still sounding at the end and closes the file.
    bool finish() override;
    bool writesAtFinish() const override { return true; }

    [[nodiscard]] static std::string line(const NoteEvent& event, LogFormat format);
    [[nodiscard]] static std::string header(LogFormat format);

private:
    bool put(const NoteEvent& event);

    LogFormat format_;
    NoteTracker tracker_;
    bool finished_ = false;
};

}  // namespace host
