#pragma once
#include <optional>
#include <vector>

namespace host {

// What one frame says about the note being played.
struct NoteFrame {
    double time = 0.0;          // seconds into the input of the block's first sample
    double blockSeconds = 0.0;  // how long the block lasts
    int note = 0;               // the program's index, 1..108 for a note
    double frequency = 0.0;
    int cents = 0;
    bool inRange = false;
};

struct NoteEvent {
    double onset = 0.0;  // the first frame's block start
    double end = 0.0;    // the last frame's block end
    int note = 0;
    double frequency = 0.0;  // median over the event's frames
    double cents = 0.0;      // median of the deviations the tuner showed
    int frames = 0;
};

// Turns frames into notes, as a player hears them: a note is a run of in-range frames that read
// the same note. One frame that reads something else (a silent block, another note) inside such
// a run does not end it: the run goes on if the next frame reads the note again, and the odd
// frame is left out of the figures. A run of a single frame is no note: a block that holds an
// onset or a note's end often reads one wrong note.
class NoteTracker {
public:
    static constexpr std::size_t kShortestNote = 2;  // frames
    static constexpr std::size_t kBridgedGap = 1;    // frames

    // The note this frame ended, if any.
    std::optional<NoteEvent> add(const NoteFrame& frame);
    // The note still open at the end of the input, if any.
    std::optional<NoteEvent> finish();

private:
    std::optional<NoteEvent> close();

    std::vector<NoteFrame> run_;
    std::vector<NoteFrame> gap_;
};

}  // namespace host
