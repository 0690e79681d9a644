/*
 * Checks message keys, the holding back of messages and the memory of those served, all without
 * files. A recording sink shows what was passed on, while the callback notes what it could see
 * when asked, which reveals whether a message was judged at its head or at its end.
 */
#include "exchange/served_memory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace plovan::wp {
namespace {

// Sender, reply address and R: lines are left as they are by default, so two messages made here
// differ only in what the caller passes.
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
  // One "#" and two digests of 16 hex digits each make 33.
  EXPECT_EQ(key.size(), 33u);
  EXPECT_EQ(message_key(a), key);
  EXPECT_NE(message_key(b), key);
  a.head.title = "WP Updates";
  EXPECT_NE(message_key(a), key);
}

// What a sink is told, one string a message: its lines, "!" after a line
// too long.
class Told : public MessageSink {
 public:
  // R: lines are counted in the callback instead, so the sink lets them go.
  void route(const RouteLine&) override {}
  void head(const MessageHead& h) override { messages.push_back(h.title + ":"); }
  // Appends to the string that head() began, so a line told before any head would have nothing to
  // join.
  void line(std::string_view text, bool too_long) override {
    messages.back() += " " + std::string(text) + (too_long ? "!" : "");
  }
  void end() override {}
  std::vector<std::string> messages;
};

// The lines and R: lines of one message are held in the storage of an
// earlier one's: a message told must hold its own and no other's. One with
// a BID is judged at its head (its key needs no more) and its lines go on
// unheld.
TEST(WholeMessages, TellsEachMessageWithItsOwnLinesOnlyWhateverTheOnesBefore) {
  Told told;
  std::vector<std::size_t> sizes;
  std::vector<std::size_t> routes;
  // The sizes are taken at the moment of the verdict, not once the message is complete.
  WholeMessages whole(told, [&](const WholeMessage& m) {
    sizes.push_back(m.lines.size());
    routes.push_back(m.routes.size());
    return !m.head.title.starts_with("dropped");
  });
  const std::vector<std::pair<std::string, std::vector<std::pair<std::string, bool>>>> messages = {
      {"long",
       {{"On 261201 K1ABC/U @ W1XYZ zip ? ? ?", false}, {"a line far too long", true}, {"K1*", false}}},
      {"short", {{"K2", false}}},
      {"dropped", {{"D1", false}, {"D2", true}, {"D3", false}, {"D4", false}}},
      {"empty", {}},
      {"$bid", {{"B1", false}, {"B2", true}}},
      {"dropped $bid", {{"E1", false}}},
      {"again", {{"A1", true}, {"A2", false}}},
  };
  for (const auto& [title, lines] : messages) {
    MessageHead h;
    h.title = title;
    if (title.ends_with("$bid")) h.bid = "1_W1XYZ";
    // Messages with R: lines are followed by ones without, so that any left over from an earlier
    // message would show in the counts.
    const int route_lines = title == "long" ? 2 : title == "dropped" ? 1 : 0;
    for (int n = 0; n < route_lines; ++n) whole.route(RouteLine{});
    whole.head(h);
    for (const auto& [text, too_long] : lines) whole.line(text, too_long);
    whole.end();
  }
  EXPECT_EQ(told.messages,
            (std::vector<std::string>{"long: On 261201 K1ABC/U @ W1XYZ zip ? ? ? a line far too long! K1*",
                                      "short: K2", "empty:", "$bid: B1 B2!", "again: A1! A2"}));
  // The fifth and sixth messages have two lines and one, yet count 0: their BID has them judged
  // before any line is read. "dropped" has no BID, so all 4 of its lines were held first.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{3, 1, 4, 0, 0, 0, 2}));
  EXPECT_EQ(routes, (std::vector<std::size_t>{2, 0, 1, 0, 0, 0, 0}));
}

TEST(ServedMemory, RemembersEachMessageOnceAndForgetsTheOldOnes) {
  ServedMemory memory("plovan-wp served 1\n261101 $OLD\n261220 $KEPT\n", "270103", "261104");
  // The record of 261101 lies before 261104 and was forgotten on reading, so the key counts as new
  // and is recorded again under tonight's date.
  EXPECT_FALSE(memory.seen("$OLD"));
  EXPECT_TRUE(memory.seen("$KEPT"));
  EXPECT_FALSE(memory.seen("#ab"));
  EXPECT_TRUE(memory.seen("#ab"));
  // The kept record retains its first night although it was asked for again; new keys follow in
  // the order they were first seen.
  EXPECT_EQ(memory.text(), "plovan-wp served 1\n261220 $KEPT\n270103 $OLD\n270103 #ab\n");
  EXPECT_EQ(ServedMemory("", "270103", "261104").text(), "plovan-wp served 1\n");
  EXPECT_THROW(ServedMemory("$KEPT\n", "270103", "261104"), std::runtime_error);
  // The header is right here, but the record has no blank to part a night from a key.
  EXPECT_THROW(ServedMemory("plovan-wp served 1\n$KEPT\n", "270103", "261104"), std::runtime_error);
}

}  // namespace
}  // namespace plovan::wp
