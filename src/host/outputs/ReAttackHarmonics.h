#pragma once
#include <vector>

#include "host/outputs/ReAttack.h"

namespace host::reattack {

// How far the note's first harmonics' level, window by window, dipped near the probe's peak and
// grew again, into cue.dipDb; x holds the probe's samples as doubles.
void harmonicsCue(const ReAttackProbe& p, const std::vector<double>& x, ReAttackCue& cue);

}  // namespace host::reattack
