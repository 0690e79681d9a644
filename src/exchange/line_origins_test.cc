#include "exchange/line_origins.h"

#include <gtest/gtest.h>

#include "exchange/update_line.h"

namespace plovan::wp {
namespace {

UpdateLine line(std::string call, std::string date, char type, std::string home) {
  UpdateLine u;
  u.call = std::move(call);
  u.date = std::move(date);
  u.type = type;
  u.home = std::move(home);
  return u;
}

// One record a callsign for its newest date, listed by callsign byte by
// byte whatever the order the lines were filed in.
TEST(LineOrigins, KeepsEachCallsignsNewestLineAndListsThemByCallsign) {
  LineOrigins origins("plovan-wp origins 1\nW1AW 261101 W1AW I -\nK1ABC 261101 W1XYZ U W1XYZ\n");
  struct Filed {
    UpdateLine u;
    const char* from;
  } filed[] = {
      {line("k1abc-2", "261201", 'G', "n0pbb.#nne.me.usa.na"), "w1xyz-1"},  // newer: replaces
      {line("K1ABC", "261201", 'U', "W9OLD"), "W9OLD"},                     // the same date: passed over
      {line("K1ABC", "261130", 'U', "W9OLD"), "W9OLD"},                     // older: passed over
      {line("W1AW", "990101", 'U', "W1AW"), ""},                            // 1999: older than 2026
      {line("K1AB", "261201", 'U', "K1AB"), ""},
      {line("9A1AA", "261201", 'I', "9A1AA.#ZG.HRV.EU"), "K1AB"},
      {line("K10A", "261201", 'G', "W1AW"), "W1AW"},
  };
  for (const Filed& f : filed) origins.filed(f.u, f.from);
  const std::string text =
      "plovan-wp origins 1\n"
      "9A1AA 261201 9A1AA I K1AB\n"
      "K10A 261201 W1AW G W1AW\n"
      "K1AB 261201 K1AB U -\n"
      "K1ABC 261201 N0PBB G W1XYZ\n"
      "W1AW 261101 W1AW I -\n";
  EXPECT_EQ(origins.text(), text);
  EXPECT_EQ(LineOrigins(text).text(), text);
  std::optional<Origin> k1abc = origins.of("k1abc", "261201", "N0PBB.#NNE");
  ASSERT_TRUE(k1abc);
  EXPECT_EQ(k1abc->type, 'G');
  EXPECT_EQ(k1abc->from, "W1XYZ");
  EXPECT_FALSE(origins.of("K1ABC", "261101", "N0PBB"));
  EXPECT_FALSE(origins.of("K1ABC", "261201", "W1XYZ"));
}

// Keys alike in their first eight bytes, and a byte over 127, listed as
// std::string orders them.
TEST(LineOrigins, ListsLongCallsignsAndHighBytesByteByByte) {
  const std::string records[] = {"KB1ABCDEF", "KB1ABCDE", "KB1\xe9", "KB1ABCDEA", "KB1A"};
  std::string text = "plovan-wp origins 1\n";
  for (const std::string& call : records) text += call + " 261201 W1AW U -\n";
  EXPECT_EQ(LineOrigins(text).text(),
            "plovan-wp origins 1\n"
            "KB1A 261201 W1AW U -\n"
            "KB1ABCDE 261201 W1AW U -\n"
            "KB1ABCDEA 261201 W1AW U -\n"
            "KB1ABCDEF 261201 W1AW U -\n"
            "KB1\xe9 261201 W1AW U -\n");
}

}  // namespace
}  // namespace plovan::wp
