/*
 * Checks that the key buffer returns keys oldest first, holds fifteen, and when full refuses the
 * new key instead of losing an old one.
 */
#include "platform/key_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace grelvin {
namespace {

TEST(KeyBufferTest, KeepsFifteenKeysInOrderAndDropsTheSixteenth) {
  KeyBuffer buffer;
  for (char key = 'a'; key < 'a' + 15; ++key) {
    EXPECT_TRUE(buffer.push(std::string(1, key)));
  }
  EXPECT_FALSE(buffer.push("p"));
  EXPECT_EQ(buffer.size(), 15U);

  for (char key = 'a'; key < 'a' + 15; ++key) {
    EXPECT_EQ(buffer.take(), std::string(1, key));
  }
  // An empty buffer answers with an empty string.
  EXPECT_EQ(buffer.take(), "");
  EXPECT_TRUE(buffer.empty());
}

TEST(KeyBufferTest, ExtendedKeyIsOneKey) {
  KeyBuffer buffer;
  // The length is given because the key starts with a NUL, at which a plain C string would end.
  buffer.push(std::string("\0H", 2));
  buffer.push("x");
  EXPECT_EQ(buffer.take(), std::string("\0H", 2));
  EXPECT_EQ(buffer.take(), "x");
}

TEST(KeyBufferTest, TakingMakesRoomAgain) {
  KeyBuffer buffer;
  for (int index = 0; index < 15; ++index) {
    buffer.push("k");
  }
  buffer.take();
  EXPECT_TRUE(buffer.push("last"));
  EXPECT_FALSE(buffer.push("dropped"));
}

}  // namespace
}  // namespace grelvin
