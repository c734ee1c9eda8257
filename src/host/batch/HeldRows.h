#pragma once
#include <memory>
#include <string>

#include "host/base/Options.h"
#include "host/outputs/Output.h"
#include "host/outputs/TextOutput.h"

namespace host {

// One file's frames for the batch's log, as their lines (without the table's header), kept in
// memory for the main thread to put out in the file's turn: a short file's log then never
// touches the disk. Past kHeldAtMost bytes they go on, with what was held, into a file at
// spillPath written as --log writes it (its header first), so that a long file's log takes no
// more memory than a short one's.
struct HeldRows {
    static constexpr std::size_t kHeldAtMost = 1 << 20;

    std::string text;  // the lines, each ended by a line feed; empty once spilled
    bool spilled = false;
};

// The --log of a batch's file into a HeldRows, which outlives the run: the lines are those
// FrameLog writes.
class HeldFrameLog : public Output {
public:
    HeldFrameLog(HeldRows& held, std::string spillPath, LogFormat format);

    std::string startFailure() const override { return {}; }
    bool frame(const app::FrameReport& report, double inputTime) override;
    bool finish() override;
    void abandon() override;
    const std::string& error() const override;

private:
    bool spill();

    HeldRows& held_;
    std::string spillPath_;
    LogFormat format_;
    std::unique_ptr<TextOutput> spilled_;
};

}  // namespace host
