#pragma once
#include <atomic>
#include <cstddef>
#include <memory>
#include <string>

#include "host/base/Options.h"
#include "host/outputs/Output.h"
#include "host/outputs/TextOutput.h"

namespace host {

// One file's frames for the batch's log, as their lines (without the table's header), kept in
// memory for the main thread to put out in the file's turn: a short file's log then never
// touches the disk. Past kHeldAtMost bytes, or when the files waiting for their turn hold
// kAllHeldAtMost between them, they go on, with what was held, into a file at spillPath
// written as --log writes it (its header first): memory stays flat however long the files are
// and however many wait.
struct HeldRows {
    static constexpr std::size_t kHeldAtMost = 1 << 20;
    static constexpr std::size_t kAllHeldAtMost = 64 << 20;

    std::string text;  // the lines, each ended by a line feed; empty once spilled
    bool spilled = false;
};

// The --log of a batch's file into a HeldRows, which outlives the run: the lines are those
// FrameLog writes.
class HeldFrameLog : public Output {
public:
    // allHeld counts the bytes every file's HeldRows holds; the run adds to it what it holds,
    // and takes off what it spills; whoever empties a HeldRows later takes its text off.
    HeldFrameLog(HeldRows& held, std::atomic<std::size_t>& allHeld, std::string spillPath, LogFormat format);

    std::string startFailure() const override { return {}; }
    bool frame(const app::FrameReport& report, double inputTime) override;
    bool finish() override;
    void abandon() override;
    const std::string& error() const override;

private:
    bool spill();

    HeldRows& held_;
    std::atomic<std::size_t>& allHeld_;
    std::string spillPath_;
    LogFormat format_;
    std::unique_ptr<TextOutput> spilled_;
};

}  // namespace host
