#include "host/outputs/FrameLog.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "analysis/NoteTable.h"
#include "host/outputs/Records.h"
#include "settings/NoteNames.h"

namespace host {

namespace {

constexpr std::array<const char*, 12> kColumns = {"frame", "time", "peak",  "gain",      "frequency", "note",
                                                  "midi",  "name", "cents", "tolerance", "range",     "machine"};

}  // namespace

FrameLog::FrameLog(const std::string& path, LogFormat format) : LineOutput(path, header(format)), format_(format) {}

std::string FrameLog::header(LogFormat format) { return recordHeader(kColumns, format); }

bool FrameLog::frame(const app::FrameReport& report, double inputTime) {
    return output_.writeLine(line(report, inputTime, format_));
}

std::string FrameLog::noteName(int note) {
    if (note < 1 || note > analysis::kNoteCount) return "-";
    std::string name(settings::noteName(analysis::PitchClass(note)));
    if (!name.empty() && name.back() == ' ') name.pop_back();
    return name + std::to_string((note - 1) / 12);
}

int FrameLog::midiNumber(int note) {
    if (note < 1 || note > analysis::kNoteCount) return -1;
    return note + 11;
}

std::string FrameLog::line(const app::FrameReport& report, double inputTime, LogFormat format) {
    const analysis::PitchResult empty;
    const analysis::PitchResult& r = report.result ? *report.result : empty;
    const int midi = midiNumber(r.note);
    const double machineSeconds = static_cast<double>(report.handOver) / static_cast<double>(machine::kSecond);
    Record record;
    record.integer(static_cast<long long>(report.frame));
    record.fixed(inputTime, 3);
    record.integer(report.peakMax);
    record.real(report.gain);
    record.fixed(r.frequency, 6);
    record.integer(r.note);
    if (midi < 0)
        record.none();
    else
        record.integer(midi);
    record.text(noteName(r.note));
    record.integer(r.cents);
    record.integer(r.tolerance);
    record.text(r.outOfRange ? "out" : "ok");
    record.fixed(machineSeconds, 3);
    return record.line(kColumns, format);
}

}  // namespace host
