#include "host/sources/Resampler.h"

#include <soxr.h>

#include <stdexcept>
#include <string>

namespace host {

Resampler::Resampler(unsigned inRate, unsigned outRate) : inRate_(inRate), outRate_(outRate), soxr_(nullptr) {
    soxr_error_t error = nullptr;
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_MQ, 0);
    // One thread whatever OMP_NUM_THREADS says: a mono stream in blocks of a few thousand
    // samples gains nothing from more, and the machine's other threads would wait on them.
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    soxr_ = soxr_create(inRate, outRate, 1, &error, &io, &quality, &runtime);
    // soxr only fails on impossible rates or when memory runs out; the file's rate is checked
    // when it is opened and the card's is always a few thousand a second.
    if (soxr_ == nullptr)
        throw std::runtime_error("cannot convert " + std::to_string(inRate) + " Hz to " + std::to_string(outRate) +
                                 " Hz: " + (error != nullptr ? error : "unknown error"));
}

Resampler::~Resampler() { soxr_delete(soxr_); }

std::span<const float> Resampler::run(const float* in, std::size_t n) {
    // Room for what n samples can give, plus what the filter may still hold.
    const double ratio = static_cast<double>(outRate_) / inRate_;
    const std::size_t room = static_cast<std::size_t>(static_cast<double>(n) * ratio) + 1024;
    std::size_t ready = 0;
    std::size_t taken = 0;
    for (;;) {
        if (out_.size() < ready + room) out_.resize(ready + room);
        const std::size_t offered = out_.size() - ready;
        std::size_t done = 0;
        std::size_t used = 0;
        soxr_process(soxr_, in == nullptr ? nullptr : in + taken, in == nullptr ? 0 : n - taken, &used,
                     out_.data() + ready, offered, &done);
        ready += done;
        taken += used;
        if (in == nullptr) {
            // Flushing hands out the tail in pieces until there is none.
            if (done == 0) break;
        } else if (taken == n && done < offered) {
            break;  // all input taken and everything ready is out
        }
    }
    return {out_.data(), ready};
}

std::span<const float> Resampler::process(const float* in, std::size_t n) {
    if (n == 0) return {};
    return run(in, n);
}

std::span<const float> Resampler::flush() { return run(nullptr, 0); }

double Resampler::pendingOutput() const { return soxr_delay(soxr_); }

}  // namespace host
