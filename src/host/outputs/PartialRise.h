#pragma once
#include <cstdint>
#include <span>

namespace host {

// Where a note played legato after another began, from the level of its own partials: the
// harmonics of the new note that lie clear of every harmonic of the note before it. A slow
// attack (a bow, a breath, a horn) grows under the old note's sound for tens of milliseconds
// before the spectrum as a whole shows a change, but the new note's partials start from almost
// nothing at its start. The result is where their summed level first rose a share of the way
// from its lowest before `onset` to its highest shortly after, searched no earlier than
// `earliest`; `onset` itself when no partial lies clear or they did not clearly rise.
struct LegatoStart {
    std::span<const std::int16_t> samples;  // contiguous, the first at `start`
    double start = 0.0;                     // input seconds
    double rate = 0.0;
    double frequency = 0.0;  // the new note's
    double before = 0.0;     // the note's before it
    double earliest = 0.0;
    double onset = 0.0;  // as the attack or the slur dated it
};

[[nodiscard]] double partialsRise(const LegatoStart& legato);

}  // namespace host
