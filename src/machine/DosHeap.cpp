#include "machine/DosHeap.h"

#include <algorithm>

namespace machine {

DosHeap::DosHeap(std::uint16_t firstSegment, std::uint16_t endSegment)
    : first_(firstSegment), end_(std::max(firstSegment, endSegment)), top_(firstSegment) {}

std::optional<std::uint16_t> DosHeap::allocate(std::uint32_t bytes) {
    if (bytes == 0) return std::nullopt;
    const std::uint32_t paragraphs = (bytes + 15) / 16;
    for (auto it = free_.begin(); it != free_.end(); ++it) {
        if (it->second < paragraphs) continue;
        const std::uint32_t segment = it->first;
        const std::uint32_t rest = it->second - paragraphs;
        free_.erase(it);
        if (rest > 0) free_[segment + paragraphs] = rest;
        used_[segment] = paragraphs;
        return static_cast<std::uint16_t>(segment);
    }
    if (paragraphs > static_cast<std::uint32_t>(end_ - top_)) return std::nullopt;
    const std::uint16_t segment = top_;
    used_[segment] = paragraphs;
    top_ = static_cast<std::uint16_t>(top_ + paragraphs);
    return segment;
}

bool DosHeap::release(std::uint16_t segment) {
    const auto it = used_.find(segment);
    if (it == used_.end()) return false;
    const std::uint32_t paragraphs = it->second;
    used_.erase(it);
    addFree(segment, paragraphs);
    lowerTop();
    return true;
}

void DosHeap::addFree(std::uint32_t segment, std::uint32_t paragraphs) {
    auto it = free_.emplace(segment, paragraphs).first;
    // Merge with the neighbour above, then with the one below.
    const auto above = std::next(it);
    if (above != free_.end() && it->first + it->second == above->first) {
        it->second += above->second;
        free_.erase(above);
    }
    if (it != free_.begin()) {
        const auto below = std::prev(it);
        if (below->first + below->second == it->first) {
            below->second += it->second;
            free_.erase(it);
        }
    }
}

void DosHeap::lowerTop() {
    if (free_.empty()) return;
    const auto last = std::prev(free_.end());
    if (last->first + last->second == top_) {
        top_ = static_cast<std::uint16_t>(last->first);
        free_.erase(last);
    }
}

std::uint32_t DosHeap::largestFreeBlock() const {
    std::uint32_t largest = static_cast<std::uint32_t>(end_ - top_);
    for (const auto& [segment, paragraphs] : free_) largest = std::max(largest, paragraphs);
    return largest * 16;
}

}  // namespace machine
