#include <gtest/gtest.h>

#include <optional>

#include "machine/DosHeap.h"

namespace machine {
namespace {

struct DmaBuffer {
    std::optional<std::uint16_t> gapBlock;
    std::uint16_t segment = 0;
};

// The way the program puts its 8192-byte capture buffer on a 64 KB boundary: measure the gap
// from the heap top to the next boundary, reserve it, then allocate the buffer right above it.
std::optional<DmaBuffer> allocateOnBoundary(DosHeap& heap) {
    const std::uint32_t topAddress = static_cast<std::uint32_t>(heap.heapTop()) * 16;
    const auto gap = static_cast<std::uint16_t>(0x10000 - topAddress % 0x10000);
    if (static_cast<std::uint16_t>(8192 + gap) > heap.largestFreeBlock()) return std::nullopt;
    DmaBuffer buffer;
    if (gap != 0) buffer.gapBlock = heap.allocate(gap);
    const auto segment = heap.allocate(8192);
    if (!segment || *segment % 0x1000 != 0) return std::nullopt;
    buffer.segment = *segment;
    return buffer;
}

TEST(DosHeap, DefaultStartLeavesAGapBelowTheBoundary) {
    DosHeap heap(0x1234, 0xA000);
    EXPECT_EQ(heap.heapTop(), 0x1234);
    const auto buffer = allocateOnBoundary(heap);
    ASSERT_TRUE(buffer);
    ASSERT_TRUE(buffer->gapBlock);
    EXPECT_EQ(*buffer->gapBlock, 0x1234);
    EXPECT_EQ(buffer->segment, 0x2000);
    EXPECT_EQ(buffer->segment >> 12, 2) << "DMA page";
    EXPECT_EQ(heap.heapTop(), 0x2200);
}

TEST(DosHeap, TopOnABoundaryNeedsNoGap) {
    DosHeap heap(0x3000, 0xA000);
    const auto buffer = allocateOnBoundary(heap);
    ASSERT_TRUE(buffer);
    EXPECT_FALSE(buffer->gapBlock);
    EXPECT_EQ(buffer->segment, 0x3000);
}

TEST(DosHeap, TooLittleRoomFailsBeforeAllocatingAnything) {
    DosHeap heap(0x1234, 0x2100);  // the gap fits, the buffer above it does not
    EXPECT_FALSE(allocateOnBoundary(heap));
    EXPECT_EQ(heap.heapTop(), 0x1234);
    EXPECT_EQ(heap.allocatedBlocks(), 0u);
}

TEST(DosHeap, ReleasingTheTopBlocksLowersTheTopAgain) {
    DosHeap heap(0x1234, 0xA000);
    const auto buffer = allocateOnBoundary(heap);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(heap.largestFreeBlock(), (0xA000u - 0x2200u) * 16);
    // Released in the order of allocation: the gap first sits in the free list below the top.
    EXPECT_TRUE(heap.release(*buffer->gapBlock));
    EXPECT_EQ(heap.heapTop(), 0x2200);
    EXPECT_TRUE(heap.release(buffer->segment));
    EXPECT_EQ(heap.heapTop(), 0x1234);
    EXPECT_EQ(heap.largestFreeBlock(), (0xA000u - 0x1234u) * 16);
}

TEST(DosHeap, BlocksAreParagraphsAndFreedOnesAreReused) {
    DosHeap heap(0x1000, 0x2000);
    const auto a = heap.allocate(1);
    const auto b = heap.allocate(17);
    const auto c = heap.allocate(16);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(*b - *a, 1);
    EXPECT_EQ(*c - *b, 2);
    EXPECT_TRUE(heap.release(*b));
    EXPECT_EQ(heap.allocate(32), b) << "first fit from the free list";
    EXPECT_EQ(heap.heapTop(), *c + 1);
}

TEST(DosHeap, BadRequestsChangeNothing) {
    DosHeap heap(0x1000, 0x1010);
    EXPECT_FALSE(heap.allocate(0));
    EXPECT_FALSE(heap.allocate(257));
    EXPECT_FALSE(heap.release(0x1000)) << "never allocated";
    const auto block = heap.allocate(256);
    ASSERT_TRUE(block);
    EXPECT_EQ(heap.largestFreeBlock(), 0u);
    EXPECT_TRUE(heap.release(*block));
    EXPECT_FALSE(heap.release(*block)) << "released twice";
    EXPECT_EQ(heap.largestFreeBlock(), 256u);
}

}  // namespace
}  // namespace machine
