/*
 * Feeds small in-memory files to next_text_line and checks which lines come back, which are
 * stepped over and when the source counts as ended. All tests but the last go through lines_of,
 * which drives the reader to the end and collects its results. The last one calls the reader
 * directly to follow TEXT_POSITION.
 */
#include "importers/text_line.h"

#include <gtest/gtest.h>

#include "importers/import_loop.h"
#include "shell/program.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

using testing::TestProgram;

// Every line next_text_line gives for |content|, with "" for a dropped
// line, until the file counts as ended.
std::vector<std::string> lines_of(const std::string& content) {
  TestProgram t;
  t.fs.put("T.TXT", content);
  ImportSource source;
  source.file = t.fs.open("T.TXT", OpenMode::kRead);
  std::vector<std::string> out;
  while (!source.at_end()) {
    bool got = next_text_line(t.p, source);
    EXPECT_EQ(got, !t.p.SOURCE_LINE.empty());
    if (got || !source.at_end()) out.push_back(t.p.SOURCE_LINE);
    // Each pass adds an entry or ends the source, so this stops a reader that never gets to the
    // end.
    if (out.size() > 100) break;
  }
  return out;
}

using Lines = std::vector<std::string>;

TEST(TextLines, TakesEachLineWithItsLineEnd) {
  EXPECT_EQ(lines_of("A B\r\nC\nD\r\n"), (Lines{"A B\r\n", "C\n", "D\r\n"}));
  EXPECT_EQ(lines_of("\n\r\n"), (Lines{"\n", "\r\n"}));
}

TEST(TextLines, IgnoresALastLineWithoutLineFeed) {
  EXPECT_EQ(lines_of("A\r\nB\r\nC"), (Lines{"A\r\n", "B\r\n"}));
  EXPECT_EQ(lines_of("A\r\nB\r"), (Lines{"A\r\n"}));
  EXPECT_EQ(lines_of("no line feed at all"), Lines{});
  EXPECT_EQ(lines_of(""), Lines{});
}

// The file is 152 + 3 * 3 = 161 bytes, so even the first window comes back short. A short window
// ends the import only when it holds no line feed.
TEST(TextLines, TakesEveryLineOfTheLastWindow) {
  std::string first(150, 'x');
  first += "\r\n";
  EXPECT_EQ(lines_of(first + "B\r\nC\r\nD\r\n"), (Lines{first, "B\r\n", "C\r\n", "D\r\n"}));
}

TEST(TextLines, TakesALineOfTwoHundredBytes) {
  std::string line(198, 'x');
  line += "\r\n";
  EXPECT_EQ(lines_of(line + "B\r\n"), (Lines{line, "B\r\n"}));
}

TEST(TextLines, StepsOverALineLongerThanTwoHundredBytesAndGoesOn) {
  // With 199 the line feed is byte 201, the first of the second window; with 450 it lies in the
  // third.
  for (std::size_t length : {199u, 200u, 201u, 450u, 2000u}) {
    std::string line(length, 'x');
    line += "\r\n";
    EXPECT_EQ(lines_of("A\r\n" + line + "B\r\n"), (Lines{"A\r\n", "", "B\r\n"})) << length;
  }
}

// Lengths 200 and 400 fill their windows exactly, so the end shows only in a further, empty read.
TEST(TextLines, EndsAtALongLastLineWithoutLineFeed) {
  for (std::size_t length : {200u, 201u, 400u, 650u}) {
    EXPECT_EQ(lines_of("A\r\n" + std::string(length, 'x')), (Lines{"A\r\n"})) << length;
  }
}

TEST(TextLines, CountsTheBytesTakenInTextPosition) {
  TestProgram t;
  t.fs.put("T.TXT", "AB\r\n" + std::string(300, 'y') + "\nC\r\nrest");
  ImportSource source;
  source.file = t.fs.open("T.TXT", OpenMode::kRead);
  EXPECT_TRUE(next_text_line(t.p, source));
  // TEXT_POSITION stays at the start of the line held in SOURCE_LINE; the next call adds its
  // length.
  EXPECT_EQ(t.p.TEXT_POSITION, 0);
  EXPECT_FALSE(next_text_line(t.p, source));
  // 4 + 300 + 1: the long line is stepped over at once, and the empty SOURCE_LINE adds nothing on
  // the next call.
  EXPECT_EQ(t.p.TEXT_POSITION, 305);
  EXPECT_FALSE(source.at_end());
  EXPECT_TRUE(next_text_line(t.p, source));
  EXPECT_EQ(t.p.SOURCE_LINE, "C\r\n");
  EXPECT_FALSE(next_text_line(t.p, source));
  EXPECT_EQ(t.p.TEXT_POSITION, 308);
  EXPECT_TRUE(source.at_end());
}

}  // namespace
}  // namespace plovan
