#include "exchange/served_memory.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace plovan::wp {
namespace {

WholeMessage message(std::string command, std::string bid, std::vector<std::pair<std::string, bool>> lines) {
  WholeMessage m;
  m.head.command = std::move(command);
  m.head.bid = std::move(bid);
  m.head.to = "WP";
  m.head.title = "WP Update";
  m.lines = std::move(lines);
  return m;
}

TEST(MessageKey, IsTheBidElseADigestOfTheWholeMessage) {
  EXPECT_EQ(message_key(message("SP WP < K1A $104_n0pbb", "104_n0pbb", {})), "$104_N0PBB");
  WholeMessage a = message("SP WP < K1A", "", {{"K1ABC ?", false}});
  WholeMessage b = message("SP WP < K1A", "", {{"K1ABD ?", false}});
  std::string key = message_key(a);
  EXPECT_TRUE(key.starts_with("#")) << key;
  EXPECT_EQ(key.size(), 33u);
  EXPECT_EQ(message_key(a), key);
  EXPECT_NE(message_key(b), key);
  a.head.title = "WP Updates";
  EXPECT_NE(message_key(a), key);
}

TEST(ServedMemory, RemembersEachMessageOnceAndForgetsTheOldOnes) {
  ServedMemory memory("plovan-wp served 1\n261101 $OLD\n261220 $KEPT\n", "270103", "261104");
  EXPECT_FALSE(memory.seen("$OLD"));
  EXPECT_TRUE(memory.seen("$KEPT"));
  EXPECT_FALSE(memory.seen("#ab"));
  EXPECT_TRUE(memory.seen("#ab"));
  EXPECT_EQ(memory.text(), "plovan-wp served 1\n261220 $KEPT\n270103 $OLD\n270103 #ab\n");
  EXPECT_EQ(ServedMemory("", "270103", "261104").text(), "plovan-wp served 1\n");
  EXPECT_THROW(ServedMemory("$KEPT\n", "270103", "261104"), std::runtime_error);
  EXPECT_THROW(ServedMemory("plovan-wp served 1\n$KEPT\n", "270103", "261104"), std::runtime_error);
}

}  // namespace
}  // namespace plovan::wp
