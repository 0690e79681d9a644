#pragma once
// The one reading of an entry's date, YYMMDD: the date test that decides
// which of two lines of a callsign is newer, whether six digits name a day
// of the calendar, and the days before and after one.

#include <optional>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace plovan {

/// The date test's reading of |text| (a date such as "990101", or the 7
/// characters after an O~): the number read from its start (fraction and
/// exponent too; 0 when there is none), the years 00 to 80 after 81 to 99,
/// so that a greater value is a later date. 000000 reads as 0: older than
/// every date, as a line without one.
double date_order(std::string_view text);

/// The date of a line on file as the filing step compares it with an
/// entry's: date_order of the 7 characters after its first "O~"; 0 without
/// one.
double date_of_line(std::string_view line);
/// The characters date_of_line orders (up to 7 after the first "O~"), or
/// nothing for a line without an "O~".
std::optional<std::string_view> date_text_of_line(std::string_view line);

/// True when |text| is six digits.
bool six_digits(std::string_view text);

/// True when |yymmdd| is six digits naming a day of the calendar, the
/// years 00 to 80 being 2000 to 2080 and 81 to 99 1981 to 1999 (so 000000
/// is none).
bool real_date(std::string_view yymmdd);

/// The day |days| after real date |yymmdd| (before it when negative), as
/// YYMMDD; the century rule reads and writes the year.
std::string date_after(std::string_view yymmdd, int days);

/// The day |days| after today (before it when negative) by |clock|'s local
/// time, YYMMDD; tomorrow is the latest date an update line may carry.
std::string local_date(const Clock& clock, int days);

}  // namespace plovan
