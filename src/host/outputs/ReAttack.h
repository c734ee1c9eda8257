#pragma once
#include <cstdint>
#include <span>

namespace host {

// What the samples around a weak flux peak inside a held note say about the note being played
// again without a gap (a new bow stroke, breath or pluck over the old one's release), which
// neither the spectrum as a whole nor the energy shows. Two cues: the note's own first
// harmonics dip where the old sound gives way to the new, and a comb a period long (the best
// period within a vibrato's reach of the note's), which cancels a steady periodic sound, leaves
// a short burst: the new start's transient and its phase, unlike the old note's. A swell or a
// sample's loop changes the level but stays periodic; a decay into noise rises without falling.
struct ReAttackCue {
    double dipDb = 0.0;          // how far the note's first harmonics dipped there and grew again
    double aperiodicRise = 0.0;  // the comb residual's peak over its level before
    double aperiodicFall = 0.0;  // the peak over its level once the new note has settled
};

struct ReAttackProbe {
    std::span<const std::int16_t> samples;  // contiguous, the first at `start`
    double start = 0.0;                     // input seconds
    double rate = 0.0;
    double frequency = 0.0;  // the note's
    double time = 0.0;       // the flux peak's
    double notBefore = 0.0;  // the sound before the peak counts from here: the note's own attack is over
};

[[nodiscard]] ReAttackCue reAttackCue(const ReAttackProbe& probe);
// Whether the cues say the note was played again there.
[[nodiscard]] bool playedAgain(const ReAttackCue& cue);
// playedAgain(reAttackCue(probe)), without the cues' full cost where the comb's burst alone
// already says no.
[[nodiscard]] bool playedAgainAt(const ReAttackProbe& probe);

}  // namespace host
