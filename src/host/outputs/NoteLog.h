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

// The samples the card handed over since the notes last heard a block. The notes hear the input
// once, a block at a time, and frames whose blocks do not overlap, since a frame's share of a note
// is that of its block: with back-to-back blocks every frame, with a shorter analysis step the
// frames whose latest block the steps since the last one have made up (every 1024 / step), which
// are the very blocks and readings of back-to-back frames. The frames between them are not heard.
class HeardBlocks {
public:
    static constexpr std::size_t kBlockSamples = 1024;

    void add(std::span<const std::int16_t> samples) { samples_.insert(samples_.end(), samples.begin(), samples.end()); }
    // The latest block, once the samples since the last make one up; else none.
    [[nodiscard]] std::span<const std::int16_t> block() const {
        if (samples_.size() < kBlockSamples) return {};
        return std::span<const std::int16_t>(samples_).last(kBlockSamples);
    }
    // After a frame: a block given out is not given again.
    void used() {
        if (samples_.size() >= kBlockSamples) samples_.clear();
    }
    void clear() { samples_.clear(); }

private:
    std::vector<std::int16_t> samples_;
};

// --notes: the notes of the input as events, one line each when the note has ended: onset and
// end (input seconds, as the log's time: the attack found in the samples, and the next attack or
// where the sound fell away), name, midi, frequency (the median over the frames that read the
// note), cents (the median of the deviations shown) and frames. In the log's format.
class NoteLog : public LineOutput {
public:
    NoteLog(const std::string& path, LogFormat format);

    // The samples the card handed over for the frame that comes next: they date the notes'
    // attacks.
    bool block(std::span<const std::int16_t> samples, double /*effectiveRate*/) override {
        heard_.add(samples);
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
    HeardBlocks heard_;
    bool finished_ = false;
};

}  // namespace host
