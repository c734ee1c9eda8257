#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <span>
#include <vector>

#include "host/outputs/OnsetDetector.h"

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
    double onset = 0.0;  // where its attack starts (input seconds)
    double end = 0.0;    // the next attack, or where its sound fell away
    int note = 0;
    double frequency = 0.0;  // median over the frames that read the note
    double cents = 0.0;      // median of the deviations the tuner showed in those frames
    int frames = 0;
};

// Turns blocks and their frames into notes, as a player hears them. The samples say when: a
// note starts at an attack (OnsetDetector), a re-attack of the same pitch included, and lasts
// until the next attack or until its sound falls away. The frames say what: the note is read
// from its steady frames, whose block lies nine tenths inside it, or when it has none from
// those half inside it, and its frequency and cents are the medians over the frames that read
// it. A note of a single block is a note when an attack starts it and the frame reads a note.
// Inside one attack's sound, a change to another note read by two frames or more (one odd frame
// bridged) starts a new note, as a slur does; a single odd frame does only in a fast run whose
// flux marks it. A weaker flux peak inside a note where the sound briefly stopped being
// periodic and the note's harmonics dipped (ReAttack) is the pitch played again without a gap.
// Frames after the sound fell away, such as a decay's stray low readings, are no note.
class NoteTracker {
public:
    static constexpr std::size_t kSlurFrames = 2;  // frames of another note that make a slur

    // A frame, with the samples of its block when they are known; the notes this ended.
    std::vector<NoteEvent> add(const NoteFrame& frame, std::span<const std::int16_t> samples = {});
    // The notes still open at the end of the input.
    std::vector<NoteEvent> finish();

private:
    struct Vote {
        NoteFrame frame;
        double share = 0.0;  // of the block that lies inside the note
    };
    struct Sounding {
        double onset = 0.0;
        std::vector<Vote> votes;
        std::vector<SoundEvent> changes;  // weaker flux peaks, to date a slur
    };

    struct Block {
        double time = 0.0;
        double rate = 0.0;
        std::vector<std::int16_t> samples;
    };

    void keep(const NoteFrame& frame, std::span<const std::int16_t> samples);
    void emitParts(const NoteEvent& note, const std::vector<NoteFrame>& frames, const std::vector<SoundEvent>& changes,
                   std::vector<NoteEvent>& ended);
    [[nodiscard]] static NoteEvent partOf(const NoteEvent& note, double onset, double end,
                                          const std::vector<NoteFrame>& frames);
    void emit(NoteEvent note, std::vector<NoteEvent>& ended);
    void release(std::vector<NoteEvent>& ended);
    struct Gathered {
        std::vector<std::int16_t> samples;
        double start = 0.0;
        double rate = 0.0;
    };
    bool gather(double from, double to, Gathered& out) const;
    [[nodiscard]] double legatoOnset(const NoteEvent& note, const NoteEvent& before) const;
    void process(const NoteFrame& frame, std::vector<NoteEvent>& ended);
    void apply(const SoundEvent& event, std::vector<NoteEvent>& ended);
    // The frames that say what a sounding note is, and each note's weight among them.
    [[nodiscard]] static std::vector<NoteFrame> countedOf(const Sounding& sounding, std::map<int, double>& weight);
    void close(double end, std::vector<NoteEvent>& ended);

    OnsetDetector detector_;
    std::deque<NoteFrame> waiting_;  // frames whose block's events are not all settled yet
    std::deque<SoundEvent> events_;
    std::optional<Sounding> sounding_;
    // The blocks' samples since a little before the note sounding, to date a legato note by its
    // partials once its pitch is known.
    std::deque<Block> blocks_;
    // The last note, while it ended at an attack: the next note may start earlier than that.
    std::optional<NoteEvent> held_;
};

}  // namespace host
