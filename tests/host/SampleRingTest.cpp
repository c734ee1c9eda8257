#include "host/sources/SampleRing.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace host {
namespace {

TEST(SampleRing, KeepsOrderAndDropsWhatDoesNotFit) {
    SampleRing ring(4);
    const float in[6] = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(ring.push(in, 6), 4u);
    float out[6] = {};
    EXPECT_EQ(ring.pop(out, 3), 3u);
    EXPECT_EQ(out[2], 3.0f);
    EXPECT_EQ(ring.push(in + 4, 2), 2u);
    EXPECT_EQ(ring.pop(out, 6), 3u);
    EXPECT_EQ(out[0], 4.0f);
    EXPECT_EQ(out[1], 5.0f);
    EXPECT_EQ(out[2], 6.0f);
    EXPECT_EQ(ring.available(), 0u);
}

TEST(SampleRing, OneProducerThreadAndOneConsumerSeeEverySampleOnce) {
    SampleRing ring(64);
    constexpr int kCount = 200000;
    std::thread producer([&] {
        for (int i = 0; i < kCount;) {
            const float v = static_cast<float>(i);
            if (ring.push(&v, 1) == 1) ++i;
        }
    });
    std::vector<float> got;
    got.reserve(kCount);
    float buffer[16];
    while (got.size() < kCount) {
        const std::size_t n = ring.pop(buffer, 16);
        got.insert(got.end(), buffer, buffer + n);
    }
    producer.join();
    for (int i = 0; i < kCount; ++i) ASSERT_EQ(got[static_cast<std::size_t>(i)], static_cast<float>(i));
}

}  // namespace
}  // namespace host
