/*
 * Splits a line in one pass from left to right, taking a blank, a quoted part, an escape or a
 * plain character at each turn. Pieces that touch go into the same word until a blank ends it, so
 * a'b'"c"d gives abcd. Whatever a shell would expand or act on throws at once, and the words
 * gathered so far are lost.
 */
#include "plovan_wp/nightly_line.h"

namespace plovan::wp {

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

bool is_special(char c) { return std::string_view("$`|&;<>()*?[").find(c) != std::string_view::npos; }

}  // namespace

std::optional<std::vector<std::string>> nightly_words(std::string_view line) {
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;  // an empty '' is a word too
  std::size_t i = 0;
  auto end_word = [&] {
    if (in_word) words.push_back(word);
    word.clear();
    in_word = false;
  };
  while (i < line.size()) {
    char c = line[i];
    if (is_blank(c)) {
      end_word();
      ++i;
      continue;
    }
    // Within a word # is an ordinary character: H#1 stays whole.
    if (!in_word && c == '#') break;
    if (!in_word && c == '~') throw NightlyLineError{"a ~ that begins a word: quote it"};
    in_word = true;
    if (c == '\'') {
      std::size_t close = line.find('\'', i + 1);
      if (close == std::string_view::npos) throw NightlyLineError{"a ' that is not closed"};
      word.append(line.substr(i + 1, close - i - 1));
      i = close + 1;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i >= line.size()) throw NightlyLineError{"a \" that is not closed"};
        char q = line[i];
        if (q == '"') break;
        if (q == '$' || q == '`') throw NightlyLineError{std::string("a ") + q + " in \"...\": write \\" + q};
        // Before any other character the backslash is kept, so "a\b" gives a\b with both.
        if (q == '\\' && i + 1 < line.size() &&
            std::string_view("\"\\$`").find(line[i + 1]) != std::string_view::npos)
          q = line[++i];
        word += q;
      }
      ++i;
    } else if (c == '\\') {
      if (i + 1 >= line.size()) throw NightlyLineError{"a \\ at the end of the line"};
      word += line[i + 1];
      i += 2;
    } else if (is_special(c)) {
      throw NightlyLineError{std::string("a ") + c + " that a shell would take as its own: quote it"};
    } else {
      word += c;
      ++i;
    }
  }
  // No blank follows the last word, so it is added here, before the test for an empty line.
  end_word();
  if (words.empty()) return std::nullopt;
  return words;
}

}  // namespace plovan::wp
