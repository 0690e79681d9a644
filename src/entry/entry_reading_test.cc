/*
 * These tests check how WP content is split into lines and how one entry line is read into fields,
 * verdict and date order. Most run a table of inputs and expected values through a loop, with a
 * trace naming the failing case. The line tests use the splitter alone, while the reading tests
 * pass single lines straight to the reader. Results are views, so the text behind them has to stay
 * alive until the last comparison.
 */
#include "entry/entry_reading.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace plovan {
namespace {

TEST(EntryLines, EndAtCrLfALoneCrOrALoneLfAndAtTheFileEnd) {
  struct Case {
    std::string content;
    std::vector<std::string> texts;
    // An empty ending marks a last line without a line end. The order of the bytes matters: LF
    // then CR is two line ends, so "A\n\r" gives "A" and an empty line.
    std::vector<std::string> endings;
  } cases[] = {
      {"A\r\nB\r\n", {"A", "B"}, {"\r\n", "\r\n"}},
      {"A\rB\nC", {"A", "B", "C"}, {"\r", "\n", ""}},
      {"A\r\r\nB", {"A", "", "B"}, {"\r", "\r\n", ""}},
      {"A\n\r", {"A", ""}, {"\n", "\r"}},
      {"", {}, {}},
      {"\r\n", {""}, {"\r\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    std::vector<std::string> texts, endings;
    std::size_t next = 0;
    for (const EntryLine& l : split_entry_lines(c.content)) {
      texts.emplace_back(l.text);
      endings.emplace_back(l.ending);
      // Offsets must follow on without gaps: "A\r\r\nB" has its lines at 0, 2 and 4, and next
      // finishes at 5, the content's size.
      EXPECT_EQ(l.offset, next);
      next = l.offset + l.text.size() + l.ending.size();
    }
    EXPECT_EQ(next, c.content.size()) << "every byte on a line";
    EXPECT_EQ(texts, c.texts);
    EXPECT_EQ(endings, c.endings);
  }
}

TEST(EntryLines, AreNoEntriesFromACtrlZOn) {
  std::vector<EntryLine> lines = split_entry_lines("C~W1AB Q~A1.B \r\nC~W2AB\x1a Q~X \r\nC~W3AB \r\n");
  // Stops the test here on a wrong count, since the indexing below would run past the vector.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_TRUE(lines[0].is_entry());
  EXPECT_EQ(lines[1].readable(), "C~W2AB");
  EXPECT_FALSE(lines[1].past_ctrl_z);
  EXPECT_TRUE(lines[2].past_ctrl_z);
  // The text still begins with "C~", but is_entry judges readable(), which stops at the Ctrl-Z.
  EXPECT_FALSE(lines[2].is_entry());
  EXPECT_EQ(lines[2].text, "C~W3AB ");
}

TEST(EntryReading, TakesTheFieldsAsTheMergeDoesInAnyOrder) {
  struct Case {
    const char* line;
    const char* callsign;
    const char* q;
    const char* date;
    const char* name;
    const char* zip;
    const char* location;
    bool accepted;
  } cases[] = {
      {"C~W1AB Q~A1.B O~920101 N~JOE Z~123 L~A TOWN", "W1AB", "A1.B", "920101", "JOE", "123", "A TOWN", true},
      {"C~W1AB O~920101 Q~A1.B", "W1AB", "A1.B", "920101", "", "", "", true},
      {"C~W1AB Z~123 N~JOE O~920101 Q~A1.B L~X", "W1AB", "A1.B", "920101", "JOE", "123", "X", true},
      // Repeated tags: the first counts; a lowercase tag is no tag.
      {"C~W2AB c~x Q~A1.B O~920101 Q~B2.C O~990101", "W2AB", "A1.B", "920101", "", "", "", true},
      {"C~W2AB Q~A1.B n~JOE O~920101", "W2AB", "A1.B", "920101", "", "", "", true},
      // A name with blanks is read to its first blank; bytes of 32 and
      // less at a value's end are dropped.
      {"C~W3AB Q~A1.B O~920101\t N~JOE\t SMITH Z~01234\t", "W3AB", "A1.B", "920101", "JOE", "01234", "",
       true},
      {"C~W3AB Q~A1.B L~A TOWN\t \t", "W3AB", "A1.B", "", "", "", "A TOWN", true},
      // Verdicts.
      {"C~ABCDEFG Q~A1.B O~920101", "ABCDEFG", "A1.B", "920101", "", "", "", false},
      {"C~ABCDEF Q~A1.B O~920101", "ABCDEF", "A1.B", "920101", "", "", "", false},
      {"C~W4AB Q~ABCDEFG1 O~920101", "W4AB", "ABCDEFG1", "920101", "", "", "", false},
      {"C~W4AB Q~A1.B L~TOWN N~JOE", "W4AB", "A1.B", "", "JOE", "", "TOWN N~JOE", false},
      // The callsign runs to the first blank, whatever it holds.
      {"C~W5AB", "W5AB", "", "", "", "", "", false},
      {"C~W6AB\tQ~A1.B O~920101", "W6AB\tQ~A1.B", "A1.B", "920101", "", "", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EntryReading r = read_entry_line(c.line);
    EXPECT_EQ(r.callsign, c.callsign);
    EXPECT_EQ(entry_callsign(c.line), c.callsign) << "the callsign alone, read as the whole line reads it";
    EXPECT_EQ(r.q_value, c.q);
    EXPECT_EQ(r.date, c.date);
    EXPECT_EQ(r.name, c.name);
    EXPECT_EQ(r.zip, c.zip);
    EXPECT_EQ(r.location, c.location);
    EXPECT_EQ(r.accepted(), c.accepted);
    // Ties verdict and reason both ways: a rejected line must give a reason, an accepted one none.
    EXPECT_EQ(r.accepted(), r.verdict.reason().empty());
  }
}

TEST(EntryReading, OrdersDatesByTheCenturyRuleAndOnlySixDigitsAsADate) {
  struct Case {
    const char* o;
    bool dated;
    // An order of 0 does not tell whether a date was there: 000000 is dated, 9203 is not.
    double order;
  } cases[] = {
      {"O~920315", true, 920315},
      {"O~991231", true, 991231},
      {"O~000000", true, 0},
      {"O~000101", true, 1000101},
      {"O~801231", true, 1801231},
      {"O~810101", true, 810101},
      {"O~9203", false, 0},
      {"O~9203155", false, 0},
      {"O~92O315", false, 0},
      {"O~", false, 0},
      {"", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.o);
    // A named string, because the overload for a temporary std::string is deleted.
    const std::string line = std::string("C~W1AB Q~A1.B ") + c.o;
    EntryReading r = read_entry_line(line);
    EXPECT_EQ(r.dated, c.dated);
    EXPECT_EQ(r.order, c.order);
  }
  // With the 1,000,000 that 000101 gains, 000000 would sort after 810101; its order of 0 keeps it
  // older.
  EXPECT_LT(read_entry_line("C~W1AB Q~A1.B O~000000").order, read_entry_line("C~W1AB Q~A1.B O~810101").order);
}

}  // namespace
}  // namespace plovan
