#include "audio/DmaBuffer.h"

#include "machine/DosHeap.h"

namespace audio {

std::uint16_t DmaBuffer::gapBelow(std::uint16_t heapTop) {
    const auto offsetInPage = static_cast<std::uint16_t>((std::uint32_t{heapTop} * 16) % 0x10000);
    return static_cast<std::uint16_t>(0x10000 - offsetInPage);
}

bool DmaBuffer::allocate(machine::DosHeap& heap) {
    const std::uint16_t gap = gapBelow(heap.heapTop());
    // The check adds in 16 bits, as it always has; should it wrap and pass, one of the two
    // allocations below fails instead and nothing stays allocated.
    const auto needed = static_cast<std::uint16_t>(kBytes + gap);
    if (needed > heap.largestFreeBlock()) return false;
    if (gap != 0) {
        gap_ = heap.allocate(gap);
        if (!gap_) return false;
    }
    segment_ = heap.allocate(kBytes);
    if (!segment_ || (*segment_ & 0x0FFF) != 0) {
        Release(heap);
        return false;
    }
    page_ = static_cast<std::uint8_t>(*segment_ >> 12);
    return true;
}

void DmaBuffer::Release(machine::DosHeap& heap) {
    // The buffer first: it lies above the gap, so the heap top comes down past both.
    if (segment_) heap.release(*segment_);
    if (gap_) heap.release(*gap_);
    segment_.reset();
    gap_.reset();
    page_ = 0;
}

}  // namespace audio
