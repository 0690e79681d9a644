#pragma once
// The wall clock: the one way the programs learn the day and the time (today
// and tomorrow for the update lines, an R: line's stamp, a log's time, a
// backup's name), with a real face and, for the tests, a fixed one.

#include <optional>
#include <string>
#include <string_view>

namespace plovan {

/// A moment as a calendar shows it: the year (such as 2027), the month 1 to
/// 12, the day 1 to 31, the time of day, and how many seconds the clock's
/// zone is ahead of UTC.
struct CalendarTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  long utc_offset = 0;
  bool operator==(const CalendarTime&) const = default;
};

/// Now, by the station's local clock and in UTC.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual CalendarTime local_now() const = 0;
  virtual CalendarTime utc_now() const = 0;
};

/// The system's clock in its time zone.
class SystemClock final : public Clock {
 public:
  CalendarTime local_now() const override;
  CalendarTime utc_now() const override;

 private:
  // The last second asked for by the local clock, and its calendar: a log
  // stamps every line, and a second holds thousands.
  mutable long long local_second_ = -1;
  mutable CalendarTime local_;
};

/// A clock that stands still: |local| by the local clock, |utc| the same
/// moment in UTC.
class FixedClock final : public Clock {
 public:
  FixedClock(const CalendarTime& local, const CalendarTime& utc) : local_(local), utc_(utc) {}
  /// A clock whose zone is UTC.
  explicit FixedClock(const CalendarTime& utc) : FixedClock(utc, utc) {}
  CalendarTime local_now() const override { return local_; }
  CalendarTime utc_now() const override { return utc_; }

 private:
  CalendarTime local_;
  CalendarTime utc_;
};

/// The moment |text| names as "YYYY-MM-DDTHH:MM" (UTC, seconds 0), as the
/// PLOVAN_CLOCK variable sets a clock that stands still (a trial of many
/// nights in one day, a test); nothing when |text| is not of that form or
/// names no day of the calendar.
std::optional<CalendarTime> fixed_moment(std::string_view text);

/// The day of |t| as YYMMDD.
std::string yymmdd_of(const CalendarTime& t);

}  // namespace plovan
