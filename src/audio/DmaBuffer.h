#pragma once
#include <cstdint>
#include <optional>

namespace machine {
class DosHeap;
}

namespace audio {

// The 8192-byte capture buffer, starting exactly on a 64 KB physical boundary so that a
// transfer never crosses a DMA page and the address register is always 0.
//
// The heap hands out memory from its top, so the space from the top to the next boundary is
// reserved first (the gap block) and the buffer comes right after it. The gap stays allocated
// until the buffer is released.
class DmaBuffer {
public:
    static constexpr std::uint16_t kBytes = 8192;

    // False, with nothing left allocated, when the heap cannot give a buffer on a boundary.
    bool allocate(machine::DosHeap& heap);
    // Gives back the buffer and the gap block.
    void Release(machine::DosHeap& heap);

    bool allocated() const { return segment_.has_value(); }
    std::uint16_t segment() const { return segment_.value_or(0); }
    std::uint8_t page() const { return page_; }
    // The gap block's segment, if one was needed.
    std::optional<std::uint16_t> gapSegment() const { return gap_; }

    // Bytes from a heap top to the next 64 KB physical boundary; 0 when it is on one.
    static std::uint16_t gapBelow(std::uint16_t heapTop);

private:
    std::optional<std::uint16_t> gap_;
    std::optional<std::uint16_t> segment_;
    std::uint8_t page_ = 0;
};

}  // namespace audio
