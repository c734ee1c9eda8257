#pragma once
#include <cstdint>
#include <span>

#include "host/sources/NoiseGenerator.h"
#include "machine/AudioSource.h"

namespace host {

// One plucked note of the demo phrase.
struct DemoNote {
    const char* name;  // "E4"
    int midiNote;      // 69 = A4
    double cents;      // how far it is deliberately played off its equal-tempered pitch
    double start;      // seconds from the start of the demo
    double length;     // seconds until it is damped

    // The equal-tempered pitch at A4 = 440 Hz.
    double nominalFrequency() const;
    // What is actually played: the nominal pitch moved by `cents`.
    double frequency() const;
};

// A short phrase of plucked notes, some a few cents off, to try the tuner without an
// instrument: each note has a few harmonics that die away faster than the fundamental and a
// short noisy attack. The phrase is followed by a second of silence, then the source ends. The
// output depends only on the rates asked, never on the run: the noise is seeded.
class DemoSource : public machine::AudioSource {
public:
    static constexpr double kTotalSeconds = 9.0;

    DemoSource();

    static std::span<const DemoNote> phrase();

    std::size_t read(float* out, std::size_t n, unsigned rate) override;
    bool ended() const override { return ended_; }

    // How far into the demo the next sample is, in seconds.
    double position() const;

private:
    double sampleAt(double seconds);

    // Time is counted as whole samples since the last change of rate, so it does not drift.
    double segmentStart_ = 0.0;
    std::uint64_t samplesInSegment_ = 0;
    unsigned rate_ = 0;
    bool ended_ = false;
    NoiseGenerator noise_;
};

}  // namespace host
