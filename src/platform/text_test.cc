#include "platform/text.h"

#include <gtest/gtest.h>

#include <string>

namespace plovan {
namespace {

// Each byte value at each place of texts of 1 to 17 bytes: the places of a
// block of eight and those of the bytes after the last block.
TEST(Text, UpperCasingChangesOnlyAToZWhereverTheyStand) {
  for (std::size_t length = 1; length <= 17; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string text(length, 'q');
        text[at] = static_cast<char>(code);
        std::string expected(length, 'Q');
        expected[at] = code >= 'a' && code <= 'z' ? static_cast<char>(code - 32) : static_cast<char>(code);
        upper_case(text);
        ASSERT_EQ(text, expected) << "byte " << code << " at " << at << " of " << length;
      }
    }
  }
}

TEST(Text, AControlByteAndABeyondAsciiAreFoundWhereverTheyStand) {
  // Up to two blocks of sixteen and some bytes after them.
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (int code = 0; code < 256; ++code) {
        std::string text(length, '~');
        text[at] = static_cast<char>(code);
        ASSERT_EQ(holds_control_byte(text), code < 32 || code == 127)
            << "byte " << code << " at " << at << " of " << length;
        ASSERT_EQ(printable_ascii(text), code >= 32 && code < 127)
            << "byte " << code << " at " << at << " of " << length;
      }
    }
  }
  EXPECT_FALSE(holds_control_byte(""));
  EXPECT_TRUE(printable_ascii(""));
}

// A CR, an LF or both at each place of texts of 1 to 40 bytes (the places of
// two blocks of sixteen and those after the last), searched from each place:
// the first at or after it, as a search of the text byte by byte finds it.
TEST(Text, TheFirstLineBreakIsFoundFromWhereverTheSearchStarts) {
  const std::string breaks[] = {"\r", "\n", "\r\n", "\n\r"};
  for (std::size_t length = 1; length <= 40; ++length) {
    for (std::size_t at = 0; at < length; ++at) {
      for (const std::string& cut : breaks) {
        std::string text(length, 'x');
        text.replace(at, cut.size(), cut);
        text.resize(length);
        for (std::size_t from = 0; from <= length; ++from) {
          ASSERT_EQ(line_break_at(text, from), text.find_first_of("\r\n", from))
              << cut.size() << " bytes at " << at << " of " << length << " from " << from;
        }
      }
    }
  }
}

}  // namespace
}  // namespace plovan
