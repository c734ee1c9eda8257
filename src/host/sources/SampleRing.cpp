#include "host/sources/SampleRing.h"

#include <algorithm>

namespace host {

namespace {
std::size_t powerOfTwoAtLeast(std::size_t n) {
    std::size_t p = 1;
    while (p < n) p <<= 1;
    return p;
}
}  // namespace

SampleRing::SampleRing(std::size_t capacity)
    : buffer_(powerOfTwoAtLeast(std::max<std::size_t>(capacity, 2))), mask_(buffer_.size() - 1) {}

std::size_t SampleRing::push(const float* samples, std::size_t n) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    const std::size_t tail = tail_.load(std::memory_order_acquire);
    const std::size_t room = buffer_.size() - (head - tail);
    const std::size_t count = std::min(n, room);
    for (std::size_t i = 0; i < count; ++i) buffer_[(head + i) & mask_] = samples[i];
    head_.store(head + count, std::memory_order_release);
    return count;
}

std::size_t SampleRing::pop(float* out, std::size_t n) {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t head = head_.load(std::memory_order_acquire);
    const std::size_t count = std::min(n, head - tail);
    for (std::size_t i = 0; i < count; ++i) out[i] = buffer_[(tail + i) & mask_];
    tail_.store(tail + count, std::memory_order_release);
    return count;
}

void SampleRing::clear() { tail_.store(head_.load(std::memory_order_acquire), std::memory_order_release); }

std::size_t SampleRing::available() const {
    return head_.load(std::memory_order_acquire) - tail_.load(std::memory_order_acquire);
}

}  // namespace host
