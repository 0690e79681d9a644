/*
 * Exercises the screen model through its public calls alone, with no terminal. Apart from the
 * centring table, which calls a static function, the tests start from a freshly blanked screen,
 * place the cursor with locate, write, then read back rows and cursor. Two tests compare routes
 * instead of fixed text: write_pieces against single writes, and trimmed_row against the local
 * helper trimmed.
 */
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/line_console.h"

namespace plovan {
namespace {

// Searches from the right for a non-blank, so leading blanks stay and count in the expected texts.
// A row of blanks alone gives an empty string.
std::string trimmed(const Screen& s, int row) {
  std::string text = s.row_text(row);
  std::size_t end = text.find_last_not_of(' ');
  return end == std::string::npos ? "" : text.substr(0, end + 1);
}

// Odd lengths land on a half and go to the even neighbour: 29 gives 25.5, so 26; 33 gives 23.5, so
// 24. Lengths 81 and 83 take the sum below zero, where division truncates toward zero: -0.5 must
// give 0 and -1.5 must give -2.
TEST(ScreenCentring, PlacesTextsAtTheWorkedColumns) {
  struct Case {
    int length;
    int column;
  } cases[] = {{19, 30}, {29, 26}, {33, 24}, {16, 32}, {54, 13}, {61, 10},
               {24, 28}, {0, 40},  {79, 0},  {81, 0},  {83, -2}};
  for (const Case& c : cases) EXPECT_EQ(Screen::centring_column(c.length), c.column) << c.length;
}

TEST(ScreenWriting, WrapsATextThatDoesNotFitBeforeWritingIt) {
  Screen s;
  s.locate(3, 75);
  s.write("0123456789");
  EXPECT_EQ(trimmed(s, 3), "");
  EXPECT_EQ(trimmed(s, 4), "0123456789");
  EXPECT_EQ(s.row(), 4);
  EXPECT_EQ(s.col(), 11);
}

TEST(ScreenWriting, TestsEachTextBySelf) {
  Screen s;
  s.locate(3, 75);
  s.write("abc");
  s.write("def");  // 3 columns are left after "abc" at 75..77: fits
  EXPECT_EQ(trimmed(s, 3), std::string(74, ' ') + "abcdef");
  s.write("gh");  // cursor at 81: nothing left
  EXPECT_EQ(trimmed(s, 4), "gh");
}

TEST(ScreenWriting, BreaksALongTextFromColumnOneAtColumnEighty) {
  Screen s;
  // In column 1 the early line end is skipped, since a fresh row would offer no more room; 80
  // characters fill row 1 and 5 go on.
  s.write(std::string(85, 'x'));
  EXPECT_EQ(s.row_text(1), std::string(80, 'x'));
  EXPECT_EQ(trimmed(s, 2), "xxxxx");
}

TEST(ScreenWriting, WritesPiecesAsEachWrittenInTurnWhetherOrNotTheyFit) {
  struct Case {
    int col;  // where the cursor stands first
    std::vector<std::string> pieces;
  } cases[] = {
      {1, {"Filed in < ", "WP\\1A.WP", " > Filesize is <", " 123 ", ">"}},
      {1, {std::string(40, 'a'), std::string(40, 'b')}},  // exactly the row
      {1, {std::string(40, 'a'), std::string(41, 'b')}},  // the second goes to the next row
      {70, {"abc", "0123456789"}},                        // the second does not fit behind the first
      {75, {"", "abcdef", ""}},
      {1, {std::string(100, 'x'), "y"}},  // longer than a row from column 1
  };
  for (const Case& c : cases) {
    Screen pieces;
    Screen each;
    pieces.locate(3, c.col);
    each.locate(3, c.col);
    // An initializer_list cannot be built from a vector at run time, so the call is spelled out by
    // count; a case must have 2, 3 or 5 pieces.
    if (c.pieces.size() == 2) {
      pieces.write_pieces({c.pieces[0], c.pieces[1]});
    } else if (c.pieces.size() == 3) {
      pieces.write_pieces({c.pieces[0], c.pieces[1], c.pieces[2]});
    } else {
      pieces.write_pieces({c.pieces[0], c.pieces[1], c.pieces[2], c.pieces[3], c.pieces[4]});
    }
    for (const std::string& piece : c.pieces) each.write(piece);
    for (int row = 1; row <= Screen::kRows; ++row)
      EXPECT_EQ(pieces.row_text(row), each.row_text(row)) << c.col;
    EXPECT_EQ(pieces.row(), each.row()) << c.col;
    EXPECT_EQ(pieces.col(), each.col()) << c.col;
  }
}

TEST(ScreenRows, AreWrittenOutWithoutTheirTrailingBlanksWhereverTheirTextEnds) {
  // A text ending at every column, with blanks inside it at every distance
  // from its end, and a row of blanks alone.
  for (int length = 0; length <= Screen::kCols; ++length) {
    for (int blank = 0; blank <= 18; ++blank) {
      std::string text(static_cast<std::size_t>(length), 'x');
      // With blank at 0 the last character itself is the blank, so the text ends earlier; length 1
      // then leaves an all-blank row.
      if (blank < length) text[static_cast<std::size_t>(length - 1 - blank)] = ' ';
      Screen s;
      s.locate(5, 1);
      s.write(text);
      EXPECT_EQ(std::string(trimmed_row(s, 5)), trimmed(s, 5)) << length << " " << blank;
    }
  }
}

TEST(ScreenScrolling, LineEndOnRow24ScrollsRowsOneTo24AndKeepsTheStatusRow) {
  Screen s;
  s.locate(1, 1);
  s.write("first");
  s.locate(24, 1);
  s.write("last");
  s.locate(25, 1);
  s.write("status");
  // Column 5 shows that the line end also resets the column.
  s.locate(24, 5);
  s.line_end();
  EXPECT_EQ(trimmed(s, 1), "");
  EXPECT_EQ(trimmed(s, 23), "last");
  EXPECT_EQ(trimmed(s, 24), "");
  EXPECT_EQ(trimmed(s, 25), "status");
  EXPECT_EQ(s.row(), 24);
  EXPECT_EQ(s.col(), 1);
}

TEST(ScreenScrolling, LineEndOnTheStatusRowScrollsAndGoesToRow24) {
  Screen s;
  s.locate(2, 1);
  s.write("two");
  s.locate(25, 1);
  s.write_line("status");
  EXPECT_EQ(trimmed(s, 1), "two");
  EXPECT_EQ(trimmed(s, 25), "status");
  EXPECT_EQ(s.row(), 24);
}

// Filling column 80 leaves the cursor at 81 without scrolling; only a further character or a line
// end moves it on.
TEST(ScreenScrolling, TextPastColumn80OnTheStatusRowContinuesOnRow24) {
  Screen s;
  s.locate(25, 79);
  s.write("abc");  // does not fit in columns 79 and 80: line end first
  EXPECT_EQ(trimmed(s, 24), "abc");
  EXPECT_EQ(trimmed(s, 25), "");
  s.locate(25, 79);
  s.write("ab");  // fits
  EXPECT_EQ(trimmed(s, 25), std::string(78, ' ') + "ab");
}

TEST(ScreenClearing, BlanksRowsOneTo24AndKeepsTheStatusRow) {
  Screen s;
  s.locate(10, 1);
  s.write("ten");
  s.locate(25, 3);
  s.write("status");
  s.clear();
  EXPECT_EQ(trimmed(s, 10), "");
  EXPECT_EQ(trimmed(s, 25), "  status");
  EXPECT_EQ(s.row(), 1);
  EXPECT_EQ(s.col(), 1);
}

TEST(ScreenNumbers, HaveALeadingBlankOrMinusAndOneTrailingBlank) {
  Screen s;
  s.write("<");
  s.write_number(12);
  s.write("|");
  s.write_number(-7);
  s.write("|");
  s.write_number(0);
  s.write(">");
  EXPECT_EQ(trimmed(s, 1), "< 12 |-7 | 0 >");
}

}  // namespace
}  // namespace plovan
