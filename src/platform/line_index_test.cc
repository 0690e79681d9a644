#include "platform/line_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plovan {
namespace {

// The first line of |text| that begins with |key|, read line by line.
std::size_t first_line_with(const std::string& text, const std::string& key) {
  std::size_t at = 0;
  while (at <= text.size()) {
    if (text.compare(at, key.size(), key) == 0 && at + key.size() <= text.size()) return at;
    std::size_t cut = text.find_first_of("\r\n", at);
    if (cut == std::string::npos) break;
    // CR LF is passed as one line end, so its LF does not count as an empty line.
    at = cut + (text.compare(cut, 2, "\r\n") == 0 ? 2 : 1);
  }
  return std::string::npos;
}

// One step on a held text: append |bytes|, or replace the line that begins
// with |key| by |bytes|; then every key of the case is looked up.
struct Step {
  std::string key;  // empty: append
  std::string bytes;
};

struct Case {
  const char* name;
  std::string text;
  std::vector<Step> steps;
};

// "C~W1 " begins like a C~W1AW line, but its blank keeps it from matching one. The last key has
// two words, so find searches the text for it every time.
const std::vector<std::string> kKeys = {"C~W1AW ", "C~K1ABC ", "C~DL1XY ", "C~NEW ",
                                        "W1AW ",   "C~W1 ",    "C~W1 AW "};

// 300 lines before the three of kKeys' callsigns, and 40 of the 300
// replaced by lines of other lengths: more slots than a small index holds,
// and the lines after each replacement moved again and again.
Case many_lines_moved() {
  Case c{"many lines, many of them replaced by lines of other lengths", "", {}};
  for (int i = 0; i < 300; ++i) c.text += "C~K" + std::to_string(1000 + i) + " x\r\n";
  c.text += "C~W1AW a\r\nC~K1ABC b\r\nC~DL1XY c\r\n";
  for (int i = 0; i < 40; ++i) {
    std::string key = "C~K" + std::to_string(1000 + (i * 7) % 300) + " ";
    c.steps.push_back({key, key + std::string(static_cast<std::size_t>(i % 3) * 5, 'y') + "\r\n"});
  }
  c.steps.push_back({"", "C~NEW n\r\n"});
  c.steps.push_back({"C~W1AW ", "C~W1AW aa\r\n"});
  return c;
}

TEST(LineIndex, FindsTheFirstLineOfACallsignAsTheTextChanges) {
  const std::vector<Case> cases = {
      many_lines_moved(),
      {"duplicate callsigns: the first line is the one",
       "C~K1ABC a\r\nC~W1AW first\r\nC~W1AW second\r\n",
       {{"C~W1AW ", "C~W1AW longer than the first\r\n"}, {"C~K1ABC ", "C~K1ABC b\r\n"}}},
      {"a callsign inside another line is not its line",
       "C~K1ABC L~C~W1AW x\r\nC~W1AW y\r\n",
       {{"C~W1AW ", "C~W1AW z\r\n"}}},
      {"lines added at the end, the last one first without its line end",
       "C~K1ABC a\r\nC~W1AW b",
       {{"", "\r\nC~NEW c\r\n"}, {"", "C~DL1XY d\r\n"}, {"C~NEW ", "C~NEW cc\r\n"}}},
      {"a replacement shorter, then longer, moves the lines after it",
       "C~W1AW aaaaaaaa\r\nC~K1ABC b\r\nC~DL1XY c\r\n",
       {{"C~W1AW ", "C~W1AW a\r\n"}, {"C~K1ABC ", "C~K1ABC bbbbbbbbbbbb\r\n"}, {"", "C~W1AW dup\r\n"}}},
      {"a replacement of another callsign",
       "C~W1AW a\r\nC~K1ABC b\r\nC~W1AW c\r\n",
       {{"C~W1AW ", "C~NEW x\r\n"}, {"C~W1AW ", "C~K1ABC y\r\n"}}},
      {"LF, lone CR and CR LF line ends",
       "C~K1ABC a\nC~W1AW b\rC~DL1XY c\r\nW1AW d\r",
       {{"C~W1AW ", "C~W1AW bb\r\n"}, {"", "\nC~NEW e\r\n"}}},
      {"a last line ending in CR that an LF follows later", "C~K1ABC a\r", {{"", "\nC~W1AW b\r\n"}}},
      {"lines without a blank and an empty text",
       "",
       {{"", "C~W1AW\r\nC~W1\r\n"}, {"", "C~W1AW x\r\n"}, {"C~W1AW ", "C~W1AW\r\n"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = c.text;
    LineIndex index;
    auto check_all = [&] {
      for (const std::string& key : kKeys) {
        EXPECT_EQ(index.find(text, key), first_line_with(text, key)) << key << " in " << text;
      }
    };
    check_all();
    check_all();  // the second time the index answers
    for (const Step& s : c.steps) {
      if (s.key.empty()) {
        text += s.bytes;
      } else {
        std::size_t at = first_line_with(text, s.key);
        ASSERT_NE(at, std::string::npos);
        std::size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        index.replacing(text, at, end, s.bytes);
        text.replace(at, end - at, s.bytes);
      }
      check_all();
    }
  }
}

// First words of 1 to 24 bytes (the blank last), each in a long line and in
// a text too short for more than the word and its line end: the line is
// found whatever the word's length and however many bytes follow it.
TEST(LineIndex, FindsALineByAFirstWordOfAnyLength) {
  std::string long_lines;
  std::vector<std::string> words;
  for (std::size_t n = 1; n <= 24; ++n) {
    std::string word = std::string(n - 1, static_cast<char>('A' + n % 26)) + " ";
    words.push_back(word);
    long_lines += word + "N~SOMEBODY L~SOMEWHERE Z~12345\r\n";
  }
  for (const std::string& word : words) {
    for (const std::string& text : {long_lines, "X x\r\n" + word + "\r\n", word}) {
      LineIndex index;
      EXPECT_EQ(index.find(text, word), first_line_with(text, word)) << word.size() << " bytes in " << text;
      ASSERT_NE(first_line_with(text, word), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace plovan
