#include "platform/escape_sequence.h"

#include <gtest/gtest.h>

#include <string>

namespace plovan {
namespace {

// The bytes after Esc, taken one by one until the sequence is whole.
std::string sequence_in(std::string_view bytes) {
  std::string tail;
  for (char c : bytes) {
    tail += c;
    if (escape_sequence_whole(tail)) break;
  }
  return tail;
}

TEST(EscapeSequence, EndsWhereTheKeyEndsAndLeavesTheNextKeyAlone) {
  struct Case {
    const char* what;
    const char* after_esc;  // the sequence, then the next key "x"
    const char* sequence;
  } cases[] = {
      {"Up", "[Ax", "[A"},
      {"Ctrl-Up", "[1;5Ax", "[1;5A"},
      {"F1 in the SS3 form", "OPx", "OP"},
      {"F1 of the Linux console", "[[Ax", "[[A"},
      {"PgDn", "[6~x", "[6~"},
      {"Shift-F5", "[15;2~x", "[15;2~"},
      {"keypad 5 in application mode", "Oux", "Ou"},
      {"cut by a control byte", "[1\x1b", "[1\x1b"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sequence_in(c.after_esc), c.sequence) << c.what;
  }
}

TEST(EscapeSequence, BeginsOnlyWithABracketOrO) {
  EXPECT_TRUE(begins_escape_sequence('['));
  EXPECT_TRUE(begins_escape_sequence('O'));
  for (char other : {'q', 'Q', 'o', '\x1b', '1', ' '}) EXPECT_FALSE(begins_escape_sequence(other)) << other;
}

}  // namespace
}  // namespace plovan
