// Whose board a home board is, on the demo station (this board N0CALL,
// a lookup file without N0PBB): a board named alone in what a neighbour
// sends is completed from the lookup file, else from the board's own entry
// in the WP files; nothing may change this board's own entry; and the R:
// line of the messages this board writes.
#include "exchange/home_board.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/line_console.h"
#include "shell/program.h"
#include "testing/case_name.h"
#include "testing/test_clock.h"
#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

using plovan::testing::run_wp;
using plovan::testing::WpResult;

// A peer's nightly message: its R: line files N0PBB with its address, its
// users are written with the home board alone.
const std::string kPeerRoute = "R:270103/1310Z @:N0PBB.#TST.DE.USA.NA #:104 [Testville] $:104_N0PBB\r\n";
const std::string kBob = "On 270103 K0BOB/U @ N0PBB zip 68101 Bob Omaha\r\n";
const std::string kN0pbb = "C~N0PBB Q~N0PBB.#TST.DE.USA.NA O~270102 L~Testville \r\n";
const std::string kBobFiled = "C~K0BOB Q~N0PBB.#TST.DE.USA.NA O~270103 N~Bob Z~68101 L~Omaha \r\n";
// This board's own entry, as the sysop filed it.
const std::string kOwn = "C~N0CALL Q~N0CALL.#NE.MA.USA.NA O~260101 Z~01001 L~Plovan \r\n";

std::string wp_update(const std::string& from, const std::string& body) {
  return "SP WP @ N0CALL < " + from + "\r\nWP Update\r\n" + body + "/EX\r\n";
}

struct HomeCase {
  const char* what;
  std::map<std::string, std::string> before;  // WP files on the disk
  std::string message;
  std::map<std::string, std::string> after;  // WP files after serve; "" none
  std::string said;                          // a line of the output
};

void PrintTo(const HomeCase& c, std::ostream* os) { *os << c.what; }

class HomeBoard : public ::testing::TestWithParam<HomeCase> {};

TEST_P(HomeBoard, IsCompletedOrPassedOver) {
  const HomeCase& c = GetParam();
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  for (const auto& [name, content] : c.before) fs.put(name, content);
  fs.put("IN.TXT", c.message);
  WpResult r = run_wp(fs, {"serve", "IN.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  for (const auto& [name, content] : c.after) {
    if (content.empty()) {
      EXPECT_FALSE(fs.has(name)) << name << ": " << fs.content(name);
    } else {
      EXPECT_EQ(fs.content(name), content) << name;
    }
  }
  if (!c.said.empty()) {
    EXPECT_NE(r.out.find(c.said), std::string::npos) << r.out;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, HomeBoard,
    ::testing::Values(
        HomeCase{"a user after its board's R: line in the message gets its address",
                 {},
                 wp_update("N0PBB", kPeerRoute + "\r\n" + kBob),
                 {{"WP\\0B.WP", "C~N0PBB Q~N0PBB.#TST.DE.USA.NA O~270103 L~Testville \r\n" + kBobFiled}},
                 "Add C~K0BOB Q~N0PBB.#TST.DE.USA.NA"},
        HomeCase{"a user whose board's entry is on file gets its address",
                 {{"WP\\0B.WP", kN0pbb}},
                 wp_update("N0PBB", "\r\n" + kBob),
                 {{"WP\\0B.WP", kN0pbb + kBobFiled}},
                 ""},
        HomeCase{"the lookup file comes before the board's entry",
                 {{"WP\\0C.WP", "C~W1ABC Q~W1ABC.#OLD.MA.USA.NA O~900101 \r\n"}},
                 wp_update("W1ABC", "\r\nOn 270103 K1BOB/U @ W1ABC zip ? Bob ?\r\n"),
                 {{"WP\\0B.WP", "C~K1BOB Q~W1ABC.#NEB.MA.USA.NA O~270103 N~Bob \r\n"}},
                 ""},
        HomeCase{"a board's entry without an address completes nothing",
                 {{"WP\\0B.WP", "C~N0PBB Q~N0PBB O~270102 \r\n"}},
                 wp_update("N0PBB", "\r\n" + kBob),
                 {{"WP\\0B.WP", "C~N0PBB Q~N0PBB O~270102 \r\n"}},
                 "Rejected   no hier.address on file"},
        HomeCase{"a user's entry of the board's callsign completes nothing",
                 {{"WP\\0B.WP", "C~N0PBB Q~W1ABC.#NEB.MA.USA.NA O~270102 \r\n"}},
                 wp_update("N0PBB", "\r\n" + kBob),
                 {{"WP\\0B.WP", "C~N0PBB Q~W1ABC.#NEB.MA.USA.NA O~270102 \r\n"}},
                 "Rejected   no hier.address on file"},
        HomeCase{"a board nothing knows is rejected, even as a first entry",
                 {},
                 wp_update("N0PBB", "\r\n" + kBob),
                 {{"WP\\0B.WP", ""}},
                 "Rejected   no hier.address on file"},
        HomeCase{"a neighbour's line about this board is passed over",
                 {{"WP\\0L.WP", kOwn}},
                 wp_update("N0PBB", kPeerRoute + "\r\nOn 270103 N0CALL/U @ N0XYZ zip 12345 Joe Dover\r\n"),
                 {{"WP\\0L.WP", kOwn}},
                 "Passed over (this board's own entry) On 270103 N0CALL/U @ N0XYZ"},
        HomeCase{"an R: line of this board from elsewhere is passed over",
                 {{"WP\\0L.WP", kOwn}},
                 "SP WP @ N0CALL < N0PBB\r\nhello\r\nR:270103/1310Z @:N0PBB.#TST.DE.USA.NA\r\n"
                 "R:270103/1200Z @:N0CALL.#XX.DE.USA.NA [Elsewhere] Z:99999\r\n\r\nhi\r\n/EX\r\n",
                 {{"WP\\0L.WP", kOwn}},
                 "Passed over (this board's own entry) On 270103 N0CALL/I @ N0CALL.#XX.DE.USA.NA"}),
    plovan::testing::CaseName());

// The R: line of export --message on the demo station after run U: N0CALL
// is a user there (at home at N0XYZ, ZIP 12345), so the R: line carries
// this board's address from its lookup line or its own entry, and a QTH
// and ZIP only from its own entry.
struct RouteCase {
  const char* what;
  std::string lookup_line;  // added to the lookup file
  std::string own_entry;    // put before 0L.WP's user line
  std::string route;        // the R: line after its date
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.what; }

class MessageRoute : public ::testing::TestWithParam<RouteCase> {};

TEST_P(MessageRoute, CarriesThisBoardsAddressAndOwnQthAndZip) {
  const RouteCase& c = GetParam();
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  ASSERT_EQ(run_wp(fs, {"run", "--quiet", "U"}).status, 0);
  ASSERT_NE(fs.content("WP\\0L.WP").find("C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA"), std::string::npos);
  fs.put("HLOOKUP.ZQ", fs.content("HLOOKUP.ZQ") + c.lookup_line);
  if (!c.own_entry.empty()) fs.put("WP\\0L.WP", c.own_entry);
  WpResult r = run_wp(fs, {"export", "--message", "WP@W1ABC"});
  ASSERT_EQ(r.status, 0) << r.err;
  // Without an address of its own the board is told how to give it one.
  EXPECT_EQ(r.err.find("N0CALL has no hierarchical address") != std::string::npos,
            c.lookup_line.empty() && c.own_entry.empty())
      << r.err;
  std::size_t at = r.out.find("\r\nR:");
  ASSERT_NE(at, std::string::npos) << r.out;
  std::string route = r.out.substr(at + 2, r.out.find("\r\n", at + 2) - at - 2);
  EXPECT_EQ(route.substr(0, 3), "R:2");
  EXPECT_EQ(route.substr(route.find("Z @:") + 1), c.route);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MessageRoute,
    ::testing::Values(
        RouteCase{"the callsign alone without a lookup line, no user's ZIP", "", "", " @:N0CALL"},
        RouteCase{"the address of the board's lookup line", "N0CALL   .#NE.MA.USA.NA\r\n", "",
                  " @:N0CALL.#NE.MA.USA.NA"},
        RouteCase{"the address, QTH and ZIP of the board's entry", "", kOwn,
                  " @:N0CALL.#NE.MA.USA.NA [Plovan] Z:01001"},
        RouteCase{"the lookup line's address before the entry's", "N0CALL   .#NEW.MA.USA.NA\r\n", kOwn,
                  " @:N0CALL.#NEW.MA.USA.NA [Plovan] Z:01001"}),
    plovan::testing::CaseName());

TEST(HomeBoard, OfAReplyNamedAloneIsCompletedFromTheLookupFile) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("IN.TXT", "SP WP @ N0CALL < KB1USR\r\nwhere\r\nR:270103/0400Z @:W1ABC #:1\r\n\r\nW1AW ?\r\n/EX\r\n");
  WpResult r = run_wp(fs, {"serve", "IN.TXT"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(fs.content("WPREPLY.TXT").starts_with("SP KB1USR @ W1ABC.#NEB.MA.USA.NA < N0CALL $"))
      << fs.content("WPREPLY.TXT");
}

}  // namespace

TEST(ThisBoard, IsKnownInAnyCaseWithoutSsidOrBlanksAndOnlyAsTheWholeCallsign) {
  MemoryFileSystem fs;
  LineConsole console([](std::string_view) {});
  Program p(console, fs, plovan::testing::test_clock());
  struct Case {
    const char* sign;
    const char* call;
    bool same;
  } cases[] = {
      {"N0CALL", "N0CALL", true},
      {"N0CALL", "n0call-1", true},
      {"N0CALL-2", " N0CALL ", true},
      {"N0CALL", "N0CAL", false},
      {"N0CALL", "N0CALLX", false},
      {"N0CALL", "N0CALL-B", false},
      {"N0CALL", "N0CALL.#NE.MA", false},
      {"N0CALL.#NE", "n0call-1.#ne", true},
      {"K1ABC", "W1ABC", false},
      {"k1abc", "K1ABC-3", true},
      {"2E0ABC", "2e0abc", true},
      {"-1.#NE", ".#ne", true},
      {"", "", false},
  };
  for (const Case& c : cases) {
    p.ZQ_SIGN = c.sign;
    EXPECT_EQ(is_this_board(p, c.call), c.same) << c.sign << " " << c.call;
  }
}

}  // namespace plovan::wp
