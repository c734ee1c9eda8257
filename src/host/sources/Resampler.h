#pragma once
#include <cstddef>
#include <span>
#include <vector>

struct soxr;

namespace host {

// A mono stream converter from one rate to another: libsoxr at its medium quality, 16-bit
// precision, on one thread. Its cost hardly depends on its filter: the low recipe, or 15 bits
// (the fewest it takes) with a passband cut to 0.8 of the card's band, save no more than 5 %
// and give up flatness; docs/resampling.md has the figures against the other libraries. Output
// lags input by the filter's delay; flush() hands out what is still inside once the input has
// ended.
class Resampler {
public:
    Resampler(unsigned inRate, unsigned outRate);
    ~Resampler();
    Resampler(const Resampler&) = delete;
    Resampler& operator=(const Resampler&) = delete;

    unsigned inRate() const { return inRate_; }
    unsigned outRate() const { return outRate_; }

    // Takes all n input samples and gives whatever output is ready, in room of its own that the
    // next call reuses.
    std::span<const float> process(const float* in, std::size_t n);
    // No more input: gives the rest of the output, as process() does.
    std::span<const float> flush();
    // Output samples owed for input already taken.
    double pendingOutput() const;

private:
    std::span<const float> run(const float* in, std::size_t n);

    unsigned inRate_;
    unsigned outRate_;
    soxr* soxr_;
    // Only ever grown, so that no call pays for clearing room the converter writes anyway.
    std::vector<float> out_;
};

}  // namespace host
