#include "host/FrameLog.h"

#include <cerrno>
#include <cstring>

#include "analysis/NoteTable.h"
#include "settings/NoteNames.h"

namespace host {

FrameLog::FrameLog(const std::string& path) {
    if (path == "-") {
        file_ = stdout;
    } else {
        file_ = std::fopen(path.c_str(), "w");
        ownsFile_ = file_ != nullptr;
        if (!file_) {
            error_ = "cannot write the log " + path + ": " + std::strerror(errno);
            return;
        }
        // A file has its header even when no frame ever runs.
        std::fprintf(file_, "%s\n", kHeader);
        headerWritten_ = true;
    }
}

FrameLog::~FrameLog() {
    if (ownsFile_) std::fclose(file_);
    else if (file_) std::fflush(file_);
}

void FrameLog::write(const app::FrameReport& report, double inputTime) {
    if (!file_) return;
    // On standard output the header waits for the first frame, so that the console lines of the
    // start come before it.
    if (!headerWritten_) std::fprintf(file_, "%s\n", kHeader);
    headerWritten_ = true;
    const std::string text = line(report, inputTime);
    std::fprintf(file_, "%s\n", text.c_str());
    // Someone may be watching a live run line by line.
    if (!ownsFile_) std::fflush(file_);
}

std::string FrameLog::noteName(int note) {
    if (note < 1 || note > analysis::kNoteCount) return "-";
    std::string name(settings::noteName(analysis::PitchClass(note)));
    if (!name.empty() && name.back() == ' ') name.pop_back();
    return name + std::to_string((note - 1) / 12);
}

std::string FrameLog::line(const app::FrameReport& report, double inputTime) {
    const analysis::PitchResult empty;
    const analysis::PitchResult& r = report.result ? *report.result : empty;
    char buffer[256];
    // A block that begins a hair before the input's start is still "-0.000" in three decimals.
    const double time = inputTime < 0.0 && inputTime > -0.0005 ? 0.0 : inputTime;
    std::snprintf(buffer, sizeof buffer, "%llu\t%.3f\t%d\t%g\t%.6f\t%d\t%s\t%d\t%d\t%s\t%.3f",
                  static_cast<unsigned long long>(report.frame), time, report.peakMax, report.gain,
                  r.frequency, r.note, noteName(r.note).c_str(), r.cents, r.tolerance,
                  r.outOfRange ? "out" : "ok",
                  static_cast<double>(report.handOver) / static_cast<double>(machine::kSecond));
    return buffer;
}

}  // namespace host
