/*
 * Checks number_in_text for exact doubles, both where it sums up to 15 digits itself and where it
 * calls strtod.
 */
#include "platform/number_text.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plovan {
namespace {

TEST(NumberInText, ReadsTheNumberAtTheTextsStartAsVALDoes) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"261225 ", 261225},
      {"  0991231", 991231},
      {"-12 x", -12},
      {"+7", 7},
      {"12.5", 12.5},
      {"1E3", 1000},
      {"2d2 ", 200},
      {"12E", 12},
      {"12.", 12},
      {"123456789012345", 123456789012345.0},
      {"12345678901234567890", 12345678901234567890.0},
      {"", 0},
      {"abc", 0},
      {"- 5", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(number_in_text(c.text), c.value) << c.text;
  }
  // The table's comparison takes -0 and 0 as equal, so the kept sign needs its own check.
  EXPECT_TRUE(std::signbit(number_in_text("-0")));
}

}  // namespace
}  // namespace plovan
