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

// The exchange once had two rules of its own: a "-" and digits at the end
// (so K1AB- and K1AB-1-2 kept a dash), and a cut at the first "-" (so
// N0CALL-B and K1-AB lost their letters). Now every callsign goes by the
// C~ field's rule.
TEST(WithoutSsid, CutsACallsignAsStripSsidCutsItsField) {
  struct Case {
    const char* call;
    const char* without;
  } cases[] = {
      {"VE3RPT-1", "VE3RPT"},
      {"N0CALL", "N0CALL"},
      {"N0CALL-B", "N0CALL-B"},
      {"K1-AB", "K1-AB"},
      {"K1AB-", "K1AB"},
      {"K1AB-1-2", "K1AB"},
      {"N0CALL/P-1", "N0CALL/P"},
      {"W1BBS-1.#NEB.MA.USA.NA", "W1BBS.#NEB.MA.USA.NA"},
      {"W1BBS.#NEB-1.MA", "W1BBS.#NEB-1.MA"},
      {"-1", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(without_ssid(c.call), c.without) << c.call;
    if (std::string_view(c.call).find('.') == std::string_view::npos) {
      EXPECT_EQ(strip_ssid(std::string("C~") + c.call + " "), std::string("C~") + c.without + " ") << c.call;
    }
  }
}

}  // namespace
}  // namespace plovan
