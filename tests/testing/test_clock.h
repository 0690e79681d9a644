#pragma once
// For tests: the clock every test Program and plovan-wp command line runs
// on, standing at 3 January 2027, 12:00 UTC, so that today and tomorrow do
// not move under a test.

#include "platform/clock.h"

namespace plovan::testing {

inline constexpr CalendarTime kTestNow{2027, 1, 3, 12, 0, 0, 0};

inline const Clock& test_clock() {
  static const FixedClock clock(kTestNow);
  return clock;
}

}  // namespace plovan::testing
