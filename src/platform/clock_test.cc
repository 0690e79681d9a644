/*
 * Checks fixed_moment with one good leap day and a list of texts it must refuse.
 */
#include "platform/clock.h"

#include <gtest/gtest.h>

namespace plovan {
namespace {

TEST(FixedMoment, IsAMomentOfTheCalendarInItsOneFormOrNone) {
  std::optional<CalendarTime> t = fixed_moment("2028-02-29T23:59");
  ASSERT_TRUE(t);
  EXPECT_EQ(yymmdd_of(*t), "280229");
  EXPECT_EQ(t->hour, 23);
  EXPECT_EQ(t->minute, 59);
  // Some of these break the form, such as a blank for the T; others fit it but name no real day or
  // hour.
  for (const char* bad : {"", "2027-02-29T02:30", "2027-13-01T02:30", "2027-01-01T24:00", "2027-01-01 02:30",
                          "2027-1-01T02:30", "2027-01-01T02:30Z", "2100-02-29T00:00"})
    EXPECT_FALSE(fixed_moment(bad)) << bad;
}

}  // namespace
}  // namespace plovan
