/*
 * Drives the line editor with scripted keys and compares both the text it returns and the rows
 * left on the screen. Several cases type past the end of a row, since a Backspace there has to
 * find its character on another row.
 */
#include "platform/console.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/scripted_console.h"

namespace plovan {
namespace {

// On a blank row find_last_not_of gives npos, and npos + 1 is 0, so the result is empty.
std::string trimmed_row(const Screen& s, int row) {
  std::string text = s.row_text(row);
  return text.erase(text.find_last_not_of(' ') + 1);
}

const std::string kA61(61, 'A');
const std::string kA60(60, 'A');
const std::string kBlank19(19, ' ');

TEST(LineEditor, ShowsExactlyTheTextItTakesWhereverBackspaceTakesACharacterBack) {
  // In the last case the wrap after 61 characters scrolls row 24 up, so the A to be taken back now
  // stands on row 23, where the comparison begins.
  struct Case {
    const char* what;
    int row;  // where the prompt puts the cursor, column 20
    std::string keys;
    std::string taken;
    int first_row;  // the rows compared, from here
    std::vector<std::string> rows;
  } cases[] = {
      {"back across the wrap of row 22", 22, kA61 + "B\b\b\r", kA60, 22, {kBlank19 + kA60, ""}},
      {"back past the first character", 22, "AB\b\b\bC\r", "C", 22, {kBlank19 + "C", ""}},
      {"back across the wrap of the status row", 25, kA61 + "B\b\b\r", kA60, 24, {"", kBlank19 + kA60}},
      {"typed again after going back across the status row",
       25,
       kA61 + "B\b\bXY\r",
       kA60 + "XY",
       23,
       {"Y", "", kBlank19 + kA60 + "X"}},
      {"back across a wrap that scrolled row 24", 24, kA61 + "BC\b\b\b\r", kA60, 23, {kBlank19 + kA60, ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScriptedConsole console;
    console.keys(c.keys);
    console.screen().locate(c.row, 20);
    EXPECT_EQ(console.read_line(), c.taken);
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      EXPECT_EQ(trimmed_row(console.screen(), c.first_row + static_cast<int>(i)), c.rows[i])
          << "row " << c.first_row + i;
    }
  }
}

TEST(LineEditor, TakesNothingFromAKeyWithoutACharacter) {
  ScriptedConsole console;
  console.screen().locate(22, 20);
  console.keys("AB");
  // If this key left a byte or a cell behind, the Backspace after it would take that back instead
  // of B.
  console.key(Keystroke{});
  console.keys("\b");
  console.key(Keystroke{});
  console.keys("C\r");
  EXPECT_EQ(console.read_line(), "AC");
  EXPECT_EQ(trimmed_row(console.screen(), 22), kBlank19 + "AC");
}

}  // namespace
}  // namespace plovan
