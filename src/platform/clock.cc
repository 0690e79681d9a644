/*
 * Reads the system clock as a CalendarTime, turns text into such a moment, and writes a moment's
 * day as YYMMDD.
 */
#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace plovan {

namespace {

CalendarTime calendar_of(const std::tm& t, long utc_offset) {
  // tm counts years from 1900 and months from 0.
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, utc_offset};
}

}  // namespace

CalendarTime SystemClock::local_now() const {
  std::time_t now = std::time(nullptr);
  // Within one second the saved calendar is returned without another localtime_r call; the
  // starting value -1 matches no present time, so the first call fills it.
  if (static_cast<long long>(now) == local_second_) return local_;
  std::tm local{};
  localtime_r(&now, &local);
  local_ = calendar_of(local, local.tm_gmtoff);
  local_second_ = static_cast<long long>(now);
  return local_;
}

CalendarTime SystemClock::utc_now() const {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return calendar_of(utc, 0);
}

std::optional<CalendarTime> fixed_moment(std::string_view text) {
  // YYYY-MM-DDTHH:MM, every digit where the form has one.
  constexpr std::string_view kForm = "0000-00-00T00:00";
  if (text.size() != kForm.size()) return std::nullopt;
  // This check comes before number() is used, which takes for granted that it meets digits.
  for (std::size_t i = 0; i < kForm.size(); ++i)
    if (kForm[i] == '0' ? (text[i] < '0' || text[i] > '9') : text[i] != kForm[i]) return std::nullopt;
  auto number = [&](std::size_t at, std::size_t digits) {
    int n = 0;
    for (std::size_t i = at; i < at + digits; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  CalendarTime t;
  t.year = number(0, 4);
  t.month = number(5, 2);
  t.day = number(8, 2);
  t.hour = number(11, 2);
  t.minute = number(14, 2);
  // February stands at 29 so that the leap test decides: 2100 divides by 100 but not by 400, so
  // its 29th is refused.
  static constexpr int kDays[] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  bool leap = (t.year % 4 == 0 && t.year % 100 != 0) || t.year % 400 == 0;
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > kDays[t.month - 1] ||
      (t.month == 2 && t.day == 29 && !leap) || t.hour > 23 || t.minute > 59)
    return std::nullopt;
  return t;
}

std::string yymmdd_of(const CalendarTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d%02d%02d", t.year % 100, t.month, t.day);
  return text;
}

}  // namespace plovan
