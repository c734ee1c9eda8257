#pragma once
#include <atomic>
#include <cstddef>
#include <vector>

namespace host {

// A lock-free ring of samples between exactly one producer thread (the audio callback) and one
// consumer thread (the machine). When full, new samples are dropped: the consumer fell behind
// and the oldest sound is still the next it should hear.
class SampleRing {
public:
    // capacity is rounded up to a power of two.
    explicit SampleRing(std::size_t capacity);

    // Producer side. Returns how many samples fitted.
    std::size_t push(const float* samples, std::size_t n);
    // Consumer side. Returns how many samples were taken.
    std::size_t pop(float* out, std::size_t n);
    // Consumer side: forgets everything queued (after a reopen, when no producer runs).
    void clear();
    std::size_t available() const;

private:
    std::vector<float> buffer_;
    std::size_t mask_;
    alignas(64) std::atomic<std::size_t> head_{0};  // written by the producer
    alignas(64) std::atomic<std::size_t> tail_{0};  // written by the consumer
};

}  // namespace host
