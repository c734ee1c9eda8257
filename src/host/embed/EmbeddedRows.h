#pragma once
#include <string>

#include "app/ProgramHooks.h"
#include "host/outputs/NoteEvents.h"

namespace host {

// One frame as the log writes it (--log), field by field: its real numbers are the ones the log's
// text reads as, rounded as it rounds them.
struct EmbeddedFrame {
    long long frame = 0;
    double time = 0.0;  // seconds into the input of the block's first sample, to the millisecond
    int peak = 0;
    double gain = 1.0;
    double frequency = 0.0;  // Hz, to the microhertz
    int note = 0;            // the program's index, A4 = 58
    int midi = -1;           // A4 = 69; -1 without a note (the log's "-")
    std::string name;        // "A4", "C#5"; "-" without a note
    int cents = 0;
    int tolerance = 0;
    bool inRange = false;  // the log's "ok"
    double machine = 0.0;  // machine seconds at the hand-over, to the millisecond
};

// One note as --notes writes it, rounded as it rounds them.
struct EmbeddedNote {
    double onset = 0.0;
    double end = 0.0;
    std::string name;
    int midi = 0;
    double frequency = 0.0;
    double cents = 0.0;
    int frames = 0;
};

EmbeddedFrame embeddedFrame(const app::FrameReport& report, double inputTime);
EmbeddedNote embeddedNote(const NoteEvent& event);

}  // namespace host
