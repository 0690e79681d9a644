#include "platform/wildcard.h"

#include <gtest/gtest.h>

namespace plovan {
namespace {

struct Case {
  const char* pattern;
  const char* text;
  bool match;
};

// find and serve's queries once had two rules (serve took "*" only, "?" as
// itself, and bytes exactly); the cases where they differed are here.
const Case kCases[] = {
    {"W1ABC", "W1ABC", true},
    {"W1ABC", "W1ABCD", false},
    {"W1AB", "W1ABC", false},
    {"w1abc", "W1ABC", true},
    {"W1ABC", "w1abc", true},
    {"EA3*", "EA3ABC", true},
    {"EA3*", "EA3", true},
    {"EA3*", "EA4ABC", false},
    {"*", "W5UA", true},
    {"*", "", true},
    {"*UA", "W5UA", true},
    {"W*A", "W5UB", false},
    {"W*5*A", "W55A", true},
    {"W?ABC", "W1ABC", true},
    {"W?ABC", "WABC", false},
    {"W?ABC", "W12ABC", false},
    {"w?abc", "W9ABC", true},
    {"W?ABC", "W?ABC", true},
    {"?", "", false},
    {"??", "K1", true},
    {"*?", "", false},
    {"*?", "K", true},
    {"K*1*?", "K11X", true},
    {"K*1*?", "K1", false},
    {"", "", true},
    {"", "K", false},
    {"N*J", "Newark NJ", true},
    {"#epa", "#EPA", true},
    {"a~", "A~", true},
    {"[", "{", false},
    {"?1*", "K1A", true},
    {"K1?B*", "k1ab", true},
};

TEST(Wildcard, MatchesStarsAsAnyRunQuestionMarksAsOneCharacterInAnyCase) {
  for (const Case& c : kCases)
    EXPECT_EQ(wildcard_match(c.pattern, c.text), c.match) << c.pattern << " " << c.text;
}

// serve sorts its query lines by their literal start: a text that matches
// and does not begin with it would go unanswered.
TEST(Wildcard, EveryTextAPatternMatchesBeginsWithItsLiteralStartInAnyCase) {
  for (const Case& c : kCases) {
    if (!c.match) continue;
    std::string_view start = literal_start(c.pattern);
    std::string_view text(c.text);
    ASSERT_LE(start.size(), text.size()) << c.pattern << " " << c.text;
    EXPECT_TRUE(wildcard_match(start, text.substr(0, start.size()))) << c.pattern << " " << c.text;
  }
  EXPECT_EQ(literal_start("EA3*"), "EA3");
  EXPECT_EQ(literal_start("W?ABC"), "W");
  EXPECT_EQ(literal_start("*UA"), "");
  EXPECT_EQ(literal_start("W1ABC"), "W1ABC");
}

TEST(Wildcard, IsInAPatternThatHoldsAStarOrAQuestionMark) {
  EXPECT_TRUE(has_wildcard("EA3*"));
  EXPECT_TRUE(has_wildcard("W?ABC"));
  EXPECT_FALSE(has_wildcard("W1ABC"));
  EXPECT_FALSE(has_wildcard(""));
}

}  // namespace
}  // namespace plovan
