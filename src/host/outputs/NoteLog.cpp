#include "host/outputs/NoteLog.h"

#include <array>

#include "host/outputs/FrameLog.h"
#include "host/outputs/Records.h"

namespace host {

namespace {
constexpr std::array<const char*, 7> kColumns = {"onset", "end", "name", "midi", "frequency", "cents", "frames"};
}  // namespace

NoteLog::NoteLog(const std::string& path, LogFormat format) : LineOutput(path, header(format)), format_(format) {}

std::string NoteLog::header(LogFormat format) { return recordHeader(kColumns, format); }

std::string NoteLog::line(const NoteEvent& event, LogFormat format) {
    Record record;
    record.fixed(event.onset, 3);
    record.fixed(event.end, 3);
    record.text(FrameLog::noteName(event.note));
    record.integer(FrameLog::midiNumber(event.note));
    record.fixed(event.frequency, 3);
    record.fixed(event.cents, 1);
    record.integer(event.frames);
    return record.line(kColumns, format);
}

bool NoteLog::put(const NoteEvent& event) { return output_.writeLine(line(event, format_)); }

std::optional<NoteFrame> NoteLog::noteFrame(const app::FrameReport& report, double inputTime) {
    if (report.result == nullptr) return std::nullopt;
    NoteFrame frame;
    frame.time = inputTime;
    frame.blockSeconds = report.effectiveRate > 0 ? 1024.0 / report.effectiveRate : 0.0;
    frame.note = report.result->note;
    frame.frequency = report.result->frequency;
    frame.cents = report.result->cents;
    frame.inRange = !report.result->outOfRange;
    return frame;
}

bool NoteLog::frame(const app::FrameReport& report, double inputTime) {
    const std::optional<NoteFrame> frame = noteFrame(report, inputTime);
    if (!frame) {
        heard_.clear();
        return output_.ok();
    }
    // The frames between two whole blocks of a shorter step are not heard: see HeardBlocks.
    if (heard_.block().empty()) return output_.ok();
    for (const NoteEvent& ended : tracker_.add(*frame, heard_.block()))
        if (!put(ended)) return false;
    heard_.used();
    return output_.ok();
}

bool NoteLog::finish() {
    if (finished_) return output_.ok();
    finished_ = true;
    for (const NoteEvent& last : tracker_.finish())
        if (!put(last)) break;
    return output_.finish();
}

}  // namespace host
