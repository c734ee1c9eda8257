// The blocks a file's decoder makes ahead on its own thread reach the converter exactly as the
// decoder made them: in order, each whole, then the end, and a failure where it happened.
#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>
#include <stdexcept>
#include <thread>
#include <vector>

#include "host/sources/BlockReadAhead.h"

namespace host {
namespace {

constexpr std::size_t kBlockFrames = 64;

// Block k holds k + 1 samples of value k, up to the block's room; the decoder ends (or fails)
// after `blocks` of them.
struct CountingDecoder {
    std::size_t blocks;
    bool failsAtTheEnd = false;
    std::atomic<std::size_t> calls{0};

    std::size_t operator()(float* to) {
        const std::size_t k = calls++;
        if (k == blocks) {
            if (failsAtTheEnd) throw std::runtime_error("the file cannot be read further");
            return 0;
        }
        const std::size_t n = k % kBlockFrames + 1;
        for (std::size_t i = 0; i < n; ++i) to[i] = static_cast<float>(k);
        return n;
    }
};

struct AheadCase {
    std::size_t blocks;
    std::size_t depth;
};

class BlockReadAheadBlocks : public ::testing::TestWithParam<AheadCase> {};

TEST_P(BlockReadAheadBlocks, AreTheDecodersInOrderThenTheEnd) {
    const AheadCase c = GetParam();
    CountingDecoder decoder{c.blocks};
    BlockReadAhead ahead(kBlockFrames, c.depth, [&](float* to) { return decoder(to); });
    std::vector<float> block;
    for (std::size_t k = 0; k < c.blocks; ++k) {
        const std::size_t n = ahead.next(block);
        ASSERT_EQ(n, k % kBlockFrames + 1) << k;
        ASSERT_EQ(block.size(), n);
        for (const float sample : block) ASSERT_EQ(sample, static_cast<float>(k)) << k;
    }
    EXPECT_EQ(ahead.next(block), 0u);
    EXPECT_EQ(ahead.next(block), 0u) << "the end stays the end";
    EXPECT_EQ(decoder.calls.load(), c.blocks + 1) << "the decoder is not asked again after its end";
}

INSTANTIATE_TEST_SUITE_P(Depths, BlockReadAheadBlocks,
                         ::testing::Values(AheadCase{0, 4}, AheadCase{1, 4}, AheadCase{3, 2}, AheadCase{200, 2},
                                           AheadCase{200, 7}, AheadCase{1000, 64}));

TEST(BlockReadAhead, AFailureComesAfterTheBlocksBeforeIt) {
    CountingDecoder decoder{5, true};
    BlockReadAhead ahead(kBlockFrames, 3, [&](float* to) { return decoder(to); });
    std::vector<float> block;
    for (std::size_t k = 0; k < 5; ++k) ASSERT_EQ(ahead.next(block), k + 1);
    EXPECT_THROW(ahead.next(block), std::runtime_error);
    EXPECT_EQ(ahead.next(block), 0u);
}

TEST(BlockReadAhead, DecodesNothingUntilItIsRead) {
    CountingDecoder decoder{10};
    {
        BlockReadAhead ahead(kBlockFrames, 4, [&](float* to) { return decoder(to); });
    }
    EXPECT_EQ(decoder.calls.load(), 0u);
}

// The owner starts the decoder early while the converter's thread may already be taking its
// first block: the thread starts once, and the blocks are the decoder's.
TEST(BlockReadAhead, StartedWhileItIsBeingReadStartsOnce) {
    for (int round = 0; round < 200; ++round) {
        CountingDecoder decoder{3};
        BlockReadAhead ahead(kBlockFrames, 4, [&](float* to) { return decoder(to); });
        std::size_t firstSize = 0;
        std::thread taker([&] {
            std::vector<float> block;
            firstSize = ahead.next(block);
        });
        ahead.start();
        ahead.start();
        taker.join();
        ASSERT_EQ(firstSize, 1u) << round;
        std::vector<float> block;
        ASSERT_EQ(ahead.next(block), 2u) << round;
    }
}

TEST(BlockReadAhead, StopsWhileItIsAheadAndDecodesNoMoreThanItsDepth) {
    CountingDecoder decoder{1000};
    {
        BlockReadAhead ahead(kBlockFrames, 8, [&](float* to) { return decoder(to); });
        std::vector<float> block;
        ASSERT_EQ(ahead.next(block), 1u);
    }
    // The one block read, the eight made ahead, and at most the one in hand when it stopped.
    EXPECT_LE(decoder.calls.load(), 10u);
}

}  // namespace
}  // namespace host
