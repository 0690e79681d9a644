#include "shell/wp_entry.h"

#include <gtest/gtest.h>

namespace plovan {
namespace {

// The value lies between the tag and the one trailing blank. The exchange
// once trimmed every blank off both ends (so "L~  Boston " gave "Boston").
TEST(FieldValue, IsTheTextBetweenTheTagAndItsTrailingBlank) {
  struct Case {
    const char* field;
    const char* value;
  } cases[] = {
      {"C~W1ABC ", "W1ABC"},
      {"L~North Attleborough MA ", "North Attleborough MA"},
      {"L~  Boston ", "  Boston"},
      {"N~JOHN  ", "JOHN "},
      {"N~    ", "   "},
      {"Q~ ", ""},
      {"N~", ""},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(field_value(c.field), c.value) << '"' << c.field << '"';
}

}  // namespace
}  // namespace plovan
