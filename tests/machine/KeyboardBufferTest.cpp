#include "machine/KeyboardBuffer.h"

#include <gtest/gtest.h>

#include "machine/KeyCodes.h"

namespace machine {
namespace {

TEST(KeyboardBuffer, KeysComeOutInTheOrderTypedAndPeekLeavesThem) {
    KeyboardBuffer buffer;
    EXPECT_FALSE(buffer.peek());
    EXPECT_FALSE(buffer.take());
    buffer.push(keyCodeForChar('a'));
    buffer.push(keys::kEnter);
    EXPECT_EQ(buffer.peek(), 0x1E61);
    EXPECT_EQ(buffer.peek(), 0x1E61);
    EXPECT_EQ(buffer.take(), 0x1E61);
    EXPECT_EQ(buffer.take(), keys::kEnter);
    EXPECT_TRUE(buffer.empty());
}

TEST(KeyboardBuffer, HoldsFifteenKeysAndDropsTheSixteenth) {
    KeyboardBuffer buffer;
    for (std::uint16_t i = 0; i < 15; ++i) EXPECT_TRUE(buffer.push(i));
    EXPECT_FALSE(buffer.push(99));
    for (std::uint16_t i = 0; i < 15; ++i) EXPECT_EQ(buffer.take(), i);
    EXPECT_TRUE(buffer.push(7));  // wrapped around
    EXPECT_EQ(buffer.take(), 7);
}

}  // namespace
}  // namespace machine
