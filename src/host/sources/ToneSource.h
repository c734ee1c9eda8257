#pragma once
#include <cstdint>
#include <vector>

#include "host/sources/NoiseGenerator.h"
#include "machine/AudioSource.h"

namespace host {

// What a test tone is made of.
struct ToneSettings {
    double frequency = 440.0;  // Hz of the fundamental
    double amplitude = 0.5;    // peak of the harmonic part, 0..1
    // Relative amplitudes of the 2nd, 3rd, ... harmonics (the fundamental is 1). The sum is
    // scaled so that its peak never exceeds `amplitude`.
    std::vector<double> harmonics;
    double noise = 0.0;  // peak of white noise added on top, 0..1
    std::uint32_t seed = 1;
};

// A steady tone that never ends. Its phase runs on from call to call and across changes of the
// asked rate, so the card hears one unbroken wave whatever blocks it reads.
class ToneSource : public machine::AudioSource {
public:
    explicit ToneSource(ToneSettings settings);

    std::size_t read(float* out, std::size_t n, unsigned rate) override;
    bool ended() const override { return false; }

    // Where the fundamental is in its cycle, 0..1 (0 = the start of a rising sine).
    double phase() const { return phase_; }

private:
    double sampleAt(double phase);

    ToneSettings settings_;
    double scale_;
    double phase_ = 0.0;
    NoiseGenerator noise_;
};

}  // namespace host
