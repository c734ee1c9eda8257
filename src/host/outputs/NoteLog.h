#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/ProgramHooks.h"
#include "host/base/Options.h"
#include "host/outputs/LineOutput.h"
#include "host/outputs/NoteEvents.h"

namespace host {

// --notes: the notes of the input as events, one line each when the note has ended: onset and
// end (input seconds, as the log's time: the attack found in the samples, and the next attack or
// where the sound fell away), name, midi, frequency (the median over the frames that read the
// note), cents (the median of the deviations shown) and frames. In the log's format.
class NoteLog : public LineOutput {
public:
    NoteLog(const std::string& path, LogFormat format);

    // The samples of the block whose frame comes next: they date the notes' attacks.
    bool block(std::span<const std::int16_t> samples, double /*effectiveRate*/) override {
        block_.assign(samples.begin(), samples.end());
        return true;
    }
    bool frame(const app::FrameReport& report, double inputTime) override;
    // Writes the note still sounding at the end and closes the file.
    bool finish() override;
    bool writesAtFinish() const override { return true; }

    [[nodiscard]] static std::string line(const NoteEvent& event, LogFormat format);
    [[nodiscard]] static std::string header(LogFormat format);
    // What a frame tells the notes: nothing for a frame without a reading.
    [[nodiscard]] static std::optional<NoteFrame> noteFrame(const app::FrameReport& report, double inputTime);

private:
    bool put(const NoteEvent& event);

    LogFormat format_;
    NoteTracker tracker_;
    std::vector<std::int16_t> block_;
    bool finished_ = false;
};

}  // namespace host
