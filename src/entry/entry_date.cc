#include "entry/entry_date.h"

#include <cstdio>

#include "platform/number_text.h"

namespace plovan {

namespace {

int two_digits(std::string_view text, std::size_t at) { return (text[at] - '0') * 10 + (text[at + 1] - '0'); }

int year_of(int yy) { return yy <= 80 ? 2000 + yy : 1900 + yy; }

bool leap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// The number the first six bytes of |text| spell when they are six digits,
// else -1.
int six_digit_number(std::string_view text) {
  // The six read and tested at once, not in a loop of six: every line
  // filed has two or three dates read.
  const auto digit = [&](std::size_t i) { return static_cast<unsigned>(text[i] - '0'); };
  const unsigned d0 = digit(0), d1 = digit(1), d2 = digit(2), d3 = digit(3), d4 = digit(4), d5 = digit(5);
  if ((d0 > 9) | (d1 > 9) | (d2 > 9) | (d3 > 9) | (d4 > 9) | (d5 > 9)) return -1;
  return static_cast<int>(((((d0 * 10 + d1) * 10 + d2) * 10 + d3) * 10 + d4) * 10 + d5);
}

// Days since 1 March of year 0 of the calendar, and back (the civil
// calendar's eras of 400 years).
long days_of(int year, int month, int day) {
  year -= month <= 2 ? 1 : 0;
  long era = year / 400;
  long yoe = year - era * 400;
  long doy = (153L * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy;
}

std::string date_of_days(long days) {
  long era = days / 146097;
  long doe = days - era * 146097;
  long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  long mp = (5 * doy + 2) / 153;
  long day = doy - (153 * mp + 2) / 5 + 1;
  long month = mp < 10 ? mp + 3 : mp - 9;
  long year = yoe + era * 400 + (month <= 2 ? 1 : 0);
  char text[48];
  std::snprintf(text, sizeof text, "%02ld%02ld%02ld", year % 100, month, day);
  return text;
}

}  // namespace

double date_order(std::string_view text) {
  // Six digits, what nearly every date on file is (alone, or as a stored
  // O~ field's value with its closing blank), are the number they read.
  const int six = text.size() == 6 || (text.size() == 7 && text[6] == ' ') ? six_digit_number(text) : -1;
  // YYMMDD: years 00 to 80 lie after 81 to 99 (the user file's calendar
  // begins in 1981). Six digits are ordered as a whole number, the rest as
  // the number they hold.
  constexpr int kLastOfYear80 = 809999;
  constexpr int kCentury = 1000000;
  double v = six >= 0 ? six : number_in_text(text);
  if (v >= 1 && v <= kLastOfYear80) v += kCentury;
  return v;
}

std::optional<std::string_view> date_text_of_line(std::string_view line) {
  std::size_t o = line.find("O~");
  if (o == std::string_view::npos) return std::nullopt;
  return line.substr(o + 2, 7);
}

double date_of_line(std::string_view line) {
  std::optional<std::string_view> date = date_text_of_line(line);
  return date ? date_order(*date) : 0;
}

bool six_digits(std::string_view text) { return text.size() == 6 && six_digit_number(text) >= 0; }

bool real_date(std::string_view yymmdd) {
  if (!six_digits(yymmdd)) return false;
  int year = year_of(two_digits(yymmdd, 0));
  int month = two_digits(yymmdd, 2);
  int day = two_digits(yymmdd, 4);
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12 || day < 1) return false;
  return day <= kDays[month - 1] + (month == 2 && leap(year) ? 1 : 0);
}

std::string date_after(std::string_view yymmdd, int days) {
  return date_of_days(days_of(year_of(two_digits(yymmdd, 0)), two_digits(yymmdd, 2), two_digits(yymmdd, 4)) +
                      days);
}

std::string local_date(const Clock& clock, int days) {
  CalendarTime t = clock.local_now();
  return date_of_days(days_of(t.year, t.month, t.day) + days);
}

}  // namespace plovan
