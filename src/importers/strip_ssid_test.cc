#include "importers/strip_ssid.h"

#include <gtest/gtest.h>

namespace plovan {
namespace {

TEST(StripSsid, RemovesADashSuffixUpToTheLastLetter) {
  struct Case {
    const char* field;
    const char* stripped;
  } cases[] = {
      {"C~N0CALL-12 ", "C~N0CALL "},
      {"C~N0CALL-7", "C~N0CALL "},
      {"C~N0CALL-B ", "C~N0CALL-B "},    // a letter ends the cut
      {"C~N0CALL ", "C~N0CALL "},        // no "-": unchanged
      {"C~N0CALL12  ", "C~N0CALL12  "},  // no "-": the digits stay
      {"C~N0CALL/P-1 ", "C~N0CALL/P "},
      {"C~-1 ", "C~ "},  // the tag's "~" stops it
      {"C~- ", "C~ "},
  };
  for (const Case& c : cases) EXPECT_EQ(strip_ssid(c.field), c.stripped) << c.field;
}

}  // namespace
}  // namespace plovan
