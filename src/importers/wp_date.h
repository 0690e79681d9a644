#pragma once
// The date of a user record as the O~ field holds it.

#include <cstdint>
#include <string>

namespace plovan {

/// YYMMDD for |stamp|, a count of 2-second units since 1 January 1981
/// (negative counts as 0). Every fourth year from 1984 is a leap year, 2100
/// included, so the result agrees with the calendar up to 28 February 2100.
std::string wp_date_from_stamp(std::int32_t stamp);

}  // namespace plovan
