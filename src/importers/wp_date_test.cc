/*
 * Checks the stamp conversion in three ways: against fixed values at the edges of days, leap
 * years, the century and the integer range; against the standard calendar for each day up to 28
 * February 2100; and past that day, where the two calendars part.
 */
#include "importers/wp_date.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

namespace plovan {
namespace {

TEST(WpDate, GivesTheWorkedValues) {
  struct Case {
    std::int32_t stamp;
    const char* date;
  } cases[] = {
      {0, "810101"},
      {-5, "810101"},
      {43199, "810101"},
      {43200, "810102"},
      {49852800, "840229"},
      {63072000, "841231"},
      {63115200, "850101"},
      {176731200, "920315"},
      {299721600, "991231"},
      {302313600, "000229"},
      {302356800, "000301"},
      {2147483647, "170206"},
      {-2147483647 - 1, "810101"},
  };
  for (const Case& c : cases) EXPECT_EQ(wp_date_from_stamp(c.stamp), c.date) << c.stamp;
}

std::string yymmdd(std::chrono::year_month_day d) {
  auto two = [](unsigned v) {
    return std::string(1, static_cast<char>('0' + v / 10)) + static_cast<char>('0' + v % 10);
  };
  return two(static_cast<unsigned>(static_cast<int>(d.year()) % 100)) +
         two(static_cast<unsigned>(d.month())) + two(static_cast<unsigned>(d.day()));
}

TEST(WpDate, AgreesWithTheCalendarForEveryDayFrom1981To28February2100) {
  using namespace std::chrono;
  const sys_days first = 1981y / January / 1;
  const sys_days last = 2100y / February / 28;
  for (sys_days day = first; day <= last; day += days{1}) {
    // The last day is number 43522, so the largest stamp tested is 43522 * 43200 + 43199 =
    // 1880193599, which still fits 32 bits.
    auto units = static_cast<std::int32_t>((day - first).count() * 43200);
    std::string expected = yymmdd(year_month_day{day});
    ASSERT_EQ(wp_date_from_stamp(units), expected) << "start of " << expected;
    ASSERT_EQ(wp_date_from_stamp(units + 43199), expected) << "end of " << expected;
  }
}

TEST(WpDate, Counts2100AsALeapYear) {
  using namespace std::chrono;
  const sys_days first = 1981y / January / 1;
  // By the calendar this is day 43523. Removing 29 cycles of 1461 leaves 1154, hence y = 3 and day
  // 60, which the leap table gives as 29 February.
  auto day_after = static_cast<std::int32_t>((sys_days{2100y / March / 1} - first).count() * 43200);
  EXPECT_EQ(wp_date_from_stamp(day_after), "000229");
  EXPECT_EQ(wp_date_from_stamp(day_after + 43200), "000301");
}

}  // namespace
}  // namespace plovan
