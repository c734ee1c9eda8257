#pragma once
#include <cstdint>
#include <map>
#include <optional>

namespace machine {

// The program's heap in conventional memory, handed out in paragraphs (16 bytes). New blocks come
// from a free list first (first fit) and otherwise from the heap top, the next free paragraph,
// which only grows upwards; releasing the block just below the top lowers the top again. So a
// program can predict where its next block starts from heapTop() alone, which is how it puts a
// DMA buffer on a 64 KB boundary.
class DosHeap {
public:
    // The heap spans the paragraphs first..end-1 (segments).
    DosHeap(std::uint16_t firstSegment, std::uint16_t endSegment);

    // Segment of the next free paragraph above every allocated block.
    std::uint16_t heapTop() const { return top_; }
    // A block of at least `bytes` bytes, or nothing when no free space holds it. A request for
    // 0 bytes gets nothing: there is no empty block to give back later.
    std::optional<std::uint16_t> allocate(std::uint32_t bytes);
    // Gives a block back. False (and nothing changes) when `segment` starts no allocated block.
    bool release(std::uint16_t segment);
    // Bytes in the largest block that allocate() could hand out now.
    std::uint32_t largestFreeBlock() const;

    std::uint16_t firstSegment() const { return first_; }
    std::uint16_t endSegment() const { return end_; }
    std::size_t allocatedBlocks() const { return used_.size(); }

private:
    void addFree(std::uint32_t segment, std::uint32_t paragraphs);
    void lowerTop();

    std::uint16_t first_;
    std::uint16_t end_;
    std::uint16_t top_;
    std::map<std::uint32_t, std::uint32_t> used_;  // segment -> paragraphs
    std::map<std::uint32_t, std::uint32_t> free_;  // segment -> paragraphs, below top_
};

}  // namespace machine
