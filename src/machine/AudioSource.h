#pragma once
#include <cstddef>
#include <limits>
#include <string>

namespace machine {

// What the sound card's ADC listens to. Samples are floats in -1..1, mono, at the rate the card
// asks for in each call (the card may change its rate between calls).
class AudioSource {
public:
    virtual ~AudioSource() = default;
    // Writes up to n samples into out and returns how many it wrote. A source paced by the
    // machine's clock (tone, file, demo, silence) always fills n until it ends; a source paced by
    // the host (live capture) returns only what has arrived.
    virtual std::size_t read(float* out, std::size_t n, unsigned rate) = 0;
    // True once the source has nothing more to give (end of a file or of the demo).
    virtual bool ended() const = 0;
    // The source will be read at `rate`: the card says so to a host-paced source when its time
    // constant is written, and a source held silent while the start-up measures the card's rate
    // hears it at each rate the card reads it at. A source that needs a while to get ready at a
    // rate (a capture device to open, a file to convert) may start on it now. What it gives
    // afterwards is what it would have given without being told.
    virtual void start(unsigned /*rate*/) {}
    // True when the host, not the machine's clock, sets the pace of the samples. A live capture
    // whose device has gone away paces nothing until it is back: the card then samples on its
    // own clock and hears silence.
    virtual bool hostPaced() const { return false; }
    // Why the source gives no sound now (a capture device that cannot be opened or went away),
    // in a few words that name it; empty while it works, and always for a source that cannot
    // fail.
    virtual std::string unavailable() const { return {}; }

    static constexpr std::size_t kNothingNeeded = std::numeric_limits<std::size_t>::max();
    // A host-paced source hears from the card how many more samples it needs before anything the
    // program waits for can happen (kNothingNeeded between transfers): the host need not wake the
    // machine for fewer.
    virtual void wakeWhenAvailable(std::size_t) {}
};

}  // namespace machine
