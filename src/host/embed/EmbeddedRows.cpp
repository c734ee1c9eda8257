/*
 * Converts the program's frame reports and note events into plain rows for an embedding caller.
 * Real numbers that the log would round take a detour through a Record: they are written as text
 * and parsed back, so a caller comparing them with a log file finds equal values. Integers are
 * copied directly, and note names and MIDI numbers come from FrameLog.
 */
#include "host/embed/EmbeddedRows.h"

#include <array>
#include <charconv>

#include "host/outputs/FrameLog.h"
#include "host/outputs/Records.h"
#include "machine/Clock.h"

namespace host {

namespace {

// A number as the log's text gives it back: written by the log's own rules, then read.
double asWritten(const Record& record) {
    // A single column makes the line just the number, with no separator for the parser to meet.
    static constexpr std::array<const char*, 1> kOne = {"value"};
    const std::string text = record.line(kOne, LogFormat::Tsv);
    double value = 0.0;
    // from_chars ignores the locale, and text it cannot read as a number leaves value at 0.0.
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

double fixedAsWritten(double value, int decimals) {
    Record record;
    record.fixed(value, decimals);
    return asWritten(record);
}

double realAsWritten(double value) {
    Record record;
    record.real(value);
    return asWritten(record);
}

}  // namespace

EmbeddedFrame embeddedFrame(const app::FrameReport& report, double inputTime) {
    // Stands in for a report without a result, so the fields below take a default result's values;
    // it must live as long as r refers to it.
    const analysis::PitchResult empty;
    const analysis::PitchResult& r = report.result ? *report.result : empty;
    EmbeddedFrame frame;
    frame.frame = static_cast<long long>(report.frame);
    frame.time = fixedAsWritten(inputTime, 3);
    frame.peak = report.peakMax;
    frame.gain = realAsWritten(report.gain);
    frame.frequency = fixedAsWritten(r.frequency, 6);
    frame.note = r.note;
    frame.midi = FrameLog::midiNumber(r.note);
    frame.name = FrameLog::noteName(r.note);
    frame.cents = r.cents;
    frame.tolerance = r.tolerance;
    frame.inRange = !r.outOfRange;
    // Both sides are cast before the division, because an integer division would lose the part
    // below a second.
    frame.machine = fixedAsWritten(static_cast<double>(report.handOver) / static_cast<double>(machine::kSecond), 3);
    return frame;
}

EmbeddedNote embeddedNote(const NoteEvent& event) {
    EmbeddedNote note;
    note.onset = fixedAsWritten(event.onset, 3);
    note.end = fixedAsWritten(event.end, 3);
    note.name = FrameLog::noteName(event.note);
    note.midi = FrameLog::midiNumber(event.note);
    // Notes carry the frequency to three decimals, where a frame carries six.
    note.frequency = fixedAsWritten(event.frequency, 3);
    note.cents = fixedAsWritten(event.cents, 1);
    note.frames = event.frames;
    return note;
}

}  // namespace host
