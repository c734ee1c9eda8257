#pragma once
#include <cstddef>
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

    // Takes all n input samples and appends whatever output is ready to out.
    void process(const float* in, std::size_t n, std::vector<float>& out);
    // No more input: appends the rest of the output.
    void flush(std::vector<float>& out);
    // Output samples owed for input already taken.
    double pendingOutput() const;

private:
    void run(const float* in, std::size_t n, std::vector<float>& out);

    unsigned inRate_;
    unsigned outRate_;
    soxr* soxr_;
};

}  // namespace host
