/*
 * Turns a stamp into six date digits by way of whole days, four-year cycles and a table of the
 * days before each month.
 */
#include "importers/wp_date.h"

namespace plovan {

namespace {

constexpr std::int32_t kUnitsPerDay = 43200;
constexpr std::int32_t kDaysPerCycle = 1461;  // 365 + 365 + 365 + 366
constexpr int kCommonYear[12] = {0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334};
constexpr int kLeapYear[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};

void put_two_digits(char* out, int n) {
  out[0] = static_cast<char>('0' + n / 10);
  out[1] = static_cast<char>('0' + n % 10);
}

}  // namespace

std::string wp_date_from_stamp(std::int32_t stamp) {
  if (stamp < 0) stamp = 0;
  std::int32_t days = stamp / kUnitsPerDay;
  std::int32_t cycle = days / kDaysPerCycle;
  // Day 4091 lies in cycle 2 with d = 1169, so y = 3, year = 1992 and day_of_year = 75; the leap
  // table then gives month 3, day 15.
  int d = static_cast<int>(days - kDaysPerCycle * cycle);
  int y = d / 365;
  if (y > 3) y = 3;  // the 366th day of the leap year
  int year = 1981 + 4 * static_cast<int>(cycle) + y;
  int day_of_year = d - 365 * y + 1;
  const int* table = y == 3 ? kLeapYear : kCommonYear;
  int m = 0;
  int day = 0;
  // m ends as the month's number; testing m first keeps December from reading past the table.
  while (m <= 11 && table[m] < day_of_year) {
    ++m;
    day = day_of_year - table[m - 1];
  }
  char out[6];
  put_two_digits(out, year % 100);
  put_two_digits(out + 2, m);
  put_two_digits(out + 4, day);
  return std::string(out, sizeof out);
}

}  // namespace plovan
