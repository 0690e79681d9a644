/*
 * Pins down how dates are ordered, validated and moved by days, mostly with tables of inputs and
 * expected results that print the failing input. The ordering tests go from bare text to a whole
 * line and then to read_entry_line, so the filing order and the reading order cannot drift apart.
 * The remaining tests cover calendar validity and day counts, with a fixed clock where today
 * matters.
 */
#include "entry/entry_date.h"

#include <gtest/gtest.h>

#include "entry/entry_reading.h"

namespace plovan {
namespace {

// The date test of the filing step is the one order every reader shares:
// 000000 is no date of 2000 but older than every date, as a line without
// one (the reading commands once took it as 2000).
TEST(DateOrder, ReadsTheNumberAndPutsTheYears00To80After81To99) {
  // Text that is not six digits, with at most one closing blank, is ordered by the number at its
  // start. "92O315" stops at the letter O and reads 92, which lies in 1 to 809999 and so gains
  // 1000000, giving 1000092. "9203151" is above that range and "-50101" below it, so both stay as
  // they are.
  struct Case {
    const char* text;
    double order;
  } cases[] = {
      {"920315 ", 920315},  {"991231", 991231},
      {"810101", 810101},   {"000101 ", 1000101},
      {"801231", 1801231},  {"000000 ", 0},
      {"000001", 1000001},  {"", 0},
      {"  990101", 990101}, {"9203", 1009203},
      {"1.0E05 ", 1100000}, {"92O315", 1000092},
      {"-50101", -50101},   {"X", 0},
      {"9203151", 9203151}, {"92031 5", 1092031},
      {" 920315", 920315},  {"920315  ", 920315},
  };
  for (const Case& c : cases) EXPECT_EQ(date_order(c.text), c.order) << '"' << c.text << '"';
  EXPECT_LT(date_order("000000"), date_order("810101"));
  EXPECT_LT(date_order("991231"), date_order("000101"));
}

TEST(DateOrder, OfALineIsTheSevenCharactersAfterItsFirstOTilde) {
  struct Case {
    const char* line;
    double order;
    const char* text;  // what is ordered; null for no "O~"
  } cases[] = {
      {"C~W1AB Q~A1.B O~920315 N~JOE ", 920315, "920315 "},
      {"C~W1AB Q~A1.B N~JOE ", 0, nullptr},
      {"C~W1AB O~050101 O~990101 ", 1050101, "050101 "},
      {"C~W1AB O~000000 ", 0, "000000 "},
      {"C~W1AB O~99", 1000099, "99"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(date_of_line(c.line), c.order) << c.line;
    std::optional<std::string_view> text = date_text_of_line(c.line);
    // ASSERT rather than EXPECT: a mismatch ends the test before a null c.text could be compared
    // below.
    ASSERT_EQ(text.has_value(), c.text != nullptr) << c.line;
    if (text) {
      EXPECT_EQ(*text, c.text) << c.line;
    }
  }
}

// Holds for six-digit dates, as used here; for other text read_entry_line gives 0, while
// date_of_line still orders the leading number.
TEST(DateOrder, IsTheOrderOfTheReadingCommandsToo) {
  for (const char* date : {"920315", "000000", "000101", "801231", "810101"}) {
    const std::string line = std::string("C~W1AB Q~A1.B O~") + date + " ";
    EXPECT_EQ(read_entry_line(line).order, date_order(date)) << date;
  }
}

// 800229 is real because 80 means 2080, a leap year, while 81 means 1981, so 810229 is not.
TEST(RealDate, TakesTheDaysOfTheCalendarOnly) {
  struct Case {
    const char* text;
    bool real;
  } cases[] = {
      {"991231", true},  {"000229", true},  {"990229", false}, {"960229", true},   {"991301", false},
      {"990100", false}, {"990431", false}, {"99123", false},  {"9912311", false}, {"99-231", false},
      {"000000", false}, {"800229", true},  {"810229", false}, {"001231", true},   {"", false},
  };
  for (const Case& c : cases) EXPECT_EQ(real_date(c.text), c.real) << c.text;
}

TEST(DateAfter, CountsDaysAcrossMonthsYearsAndTheCentury) {
  struct Case {
    const char* date;
    int days;
    const char* after;
  } cases[] = {
      {"270103", 1, "270104"},  {"270131", 1, "270201"},    {"271231", 1, "280101"},
      {"280228", 1, "280229"},  {"270228", 1, "270301"},    {"991231", 1, "000101"},
      {"000101", -1, "991231"}, {"270103", -10, "261224"},  {"270103", 0, "270103"},
      {"000301", -1, "000229"}, {"270103", -365, "260103"},
  };
  for (const Case& c : cases) EXPECT_EQ(date_after(c.date, c.days), c.after) << c.date << " " << c.days;
}

TEST(LocalDate, CountsFromTheLocalDayOfTheClock) {
  // 23:30 on New Year's Eve at the station is already the new year in UTC.
  const FixedClock clock({2026, 12, 31, 23, 30, 0, -5L * 3600}, {2027, 1, 1, 4, 30, 0, 0});
  EXPECT_EQ(local_date(clock, 0), "261231");
  EXPECT_EQ(local_date(clock, 1), "270101");
  EXPECT_EQ(local_date(clock, -30), "261201");
  EXPECT_EQ(local_date(FixedClock({2028, 2, 28, 0, 0, 0, 0}), 1), "280229");
}

}  // namespace
}  // namespace plovan
