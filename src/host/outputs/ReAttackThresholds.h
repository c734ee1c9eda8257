#pragma once
// The re-attack detector's measures and thresholds, shared by its comb and its harmonics.
#include <cmath>
#include <cstddef>

#include "host/outputs/ReAttack.h"

namespace host::reattack {

// What the detector measures and what tells a note played again.
struct ReAttackThresholds {
    // The note's first harmonics, in 30 ms Hann windows every 2 ms from 120 ms before the peak
    // to 60 ms after it; the dip is their lowest from 40 ms before the peak to 10 ms after.
    double windowSeconds;
    double stepSeconds;
    double backSeconds;
    double aheadSeconds;
    double dipFrom;
    double dipTo;
    int partialsUsed;
    double highestHz;
    double floorPower;  // below the card's quantisation noise in one partial
    // The comb's residual power in 5 ms every 1 ms: its median before the peak (to 40 ms before
    // it), its largest from 30 ms before to 15 ms after, its median 30 to 70 ms after.
    double combSeconds;
    double combStep;
    double baseTo;
    double burstFrom;
    double burstTo;
    double settledFrom;
    double settledTo;
    double vibratoShare;  // a vibrato moves the pitch less than half a semitone
    double delayStep;     // samples
    // Played again: the harmonics dipped 2 dB and grew again, and the comb's residual rose to
    // three times its level before and fell to a third of its peak once the new note settled.
    double againDipDb;
    double againAperiodic;
    double againSettled;
};

inline constexpr ReAttackThresholds kReAttack{
    .windowSeconds = 0.03,
    .stepSeconds = 0.002,
    .backSeconds = 0.12,
    .aheadSeconds = 0.06,
    .dipFrom = -0.04,
    .dipTo = 0.01,
    .partialsUsed = 4,
    .highestHz = 5000.0,
    .floorPower = 0.05,
    .combSeconds = 0.005,
    .combStep = 0.001,
    .baseTo = -0.04,
    .burstFrom = -0.03,
    .burstTo = 0.015,
    .settledFrom = 0.03,
    .settledTo = 0.07,
    .vibratoShare = 0.03,
    .delayStep = 0.5,
    .againDipDb = 2.0,
    .againAperiodic = 3.0,
    .againSettled = 3.0,
};

inline std::ptrdiff_t indexAt(const ReAttackProbe& p, double t) {
    return static_cast<std::ptrdiff_t>(std::floor((t - p.start) * p.rate));
}

}  // namespace host::reattack
