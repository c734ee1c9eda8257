#pragma once
#include <cstddef>
#include <span>
#include <vector>

struct soxr;

namespace host {

// A mono stream converter from one rate to another: libsoxr at its medium quality, 16-bit
// precision, far finer than the card's 8 bits at two thirds of the cost of the high one. Output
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
