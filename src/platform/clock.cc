#include "platform/clock.h"

#include <cstdio>
#include <ctime>

namespace plovan {

namespace {

CalendarTime calendar_of(const std::tm& t, long utc_offset) {
  return {t.tm_year + 1900, t.tm_mon + 1, t.tm_mday, t.tm_hour, t.tm_min, t.tm_sec, utc_offset};
}

}  // namespace

CalendarTime SystemClock::local_now() const {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return calendar_of(local, local.tm_gmtoff);
}

CalendarTime SystemClock::utc_now() const {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  return calendar_of(utc, 0);
}

std::string yymmdd_of(const CalendarTime& t) {
  char text[48];
  std::snprintf(text, sizeof text, "%02d%02d%02d", t.year % 100, t.month, t.day);
  return text;
}

}  // namespace plovan
