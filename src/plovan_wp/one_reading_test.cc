// Every reading command reads an entry line as the merge does: the same
// WP file gives the same entries to find (in every form), export, stats,
// purge and check.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

const char* const kParms = ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 32000\r\n";

// Lone CRs end lines (W2AB is not inside W1AB's L~), fields stand in other
// orders, a tag is repeated, a lowercase tag is no tag, a tab ends a value,
// one line holds a Ctrl-Z (nothing after it is read), one the merge rejects
// (a callsign of seven characters), and dates lie on both sides of 2000.
const std::string kWp0B =
    "C~W1AB Q~A1.B O~920101 L~X \rC~W2AB Q~A1.B O~000000 \r"
    "C~W3AB O~991231 Q~A1.B N~JOE\t \r\n"
    "C~W4AB c~x Q~B2.C O~010101 Q~C3.D Z~01234 \r\n"
    "C~ABCDEFB Q~A1.B O~950101 \r\n";

std::vector<std::string> callsigns_found(MemoryFileSystem& fs, const std::vector<std::string>& words) {
  testing::WpResult r = run_wp(fs, words);
  std::vector<std::string> calls;
  for (const std::string& line : r.lines()) calls.push_back(line.substr(0, line.find_first_of(" ,")));
  return calls;
}

TEST(OneReading, GivesTheSameEntriesToEveryCommandAndForm) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", kParms);
  fs.put("WP\\0B.WP", kWp0B);
  std::vector<std::string> columns = callsigns_found(fs, {"find"});
  EXPECT_EQ(columns, (std::vector<std::string>{"CALLSIGN", "W1AB", "W2AB", "W3AB", "W4AB", "ABCDEFB"}));
  std::vector<std::string> csv = callsigns_found(fs, {"find", "--format", "csv"});
  EXPECT_EQ(csv, (std::vector<std::string>{"callsign", "W1AB", "W2AB", "W3AB", "W4AB", "ABCDEFB"}));
  testing::WpResult json = run_wp(fs, {"find", "W4AB", "--format", "json"});
  EXPECT_EQ(json.out,
            "[\n {\"callsign\": \"W4AB\", \"home_bbs\": \"B2\", \"route\": \"C\", \"date\": \"010101\", "
            "\"name\": \"\", \"zip\": \"01234\", \"location\": \"\", \"extra\": \"\", \"file\": "
            "\"WP\\\\0B.WP\"}\n]\n");

  // Export sends what the merge takes: not the rejected callsign, nor a
  // date that is no day (an update line's reader would pass it over).
  EXPECT_EQ(run_wp(fs, {"export"}).out,
            "On 920101 W1AB/G @ A1.B zip ? ? X\r\n"
            "On 991231 W3AB/G @ A1.B zip ? JOE ?\r\n"
            "On 010101 W4AB/G @ B2.C zip 01234 ? ?\r\n");
  EXPECT_EQ(run_wp(fs, {"export", "--since", "000101"}).out, "On 010101 W4AB/G @ B2.C zip 01234 ? ?\r\n");

  // 000000 reads as the filing step reads it: older than every date.
  testing::WpResult stats = run_wp(fs, {"stats", "--format", "csv"});
  EXPECT_EQ(stats.lines().at(1), "WP\\0B.WP,5,156,0,0,000000,010101,false\r");

  // Find and purge take it as older than 1999.
  EXPECT_EQ(callsigns_found(fs, {"find", "--since", "991231", "--format", "csv"}),
            (std::vector<std::string>{"callsign", "W3AB", "W4AB"}));
  testing::WpResult purge = run_wp(fs, {"purge", "--before", "991231", "--dry-run"});
  EXPECT_EQ(purge.status, 0) << purge.err;
  EXPECT_NE(purge.out.find("WP\\0B.WP: 3 entries to remove"), std::string::npos) << purge.out;

  testing::WpResult check = run_wp(fs, {"check"});
  std::vector<std::string> lines = check.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "WP\\0B.WP:5: the merge rejects it: callsign over six characters"),
            lines.end())
      << check.out;
  EXPECT_NE(std::find(lines.begin(), lines.end(), "WP\\0B.WP:1: the line ends in CR without LF"),
            lines.end());
}

TEST(OneReading, NoInputMakesCheckCrash) {
  struct Case {
    const char* parms;
    const char* content;
  } cases[] = {
      {";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = -10\r\n", ""},
      {";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = -10\r\n", "\r\n"},
      {";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 1\r\n", "C~\x1a"},
      {kParms, "C~"},
      {kParms, "\x1a"},
  };
  for (const Case& c : cases) {
    for (const char* command : {"check", "stats", "find", "export"}) {
      SCOPED_TRACE(std::string(command) + " on " + c.content);
      MemoryFileSystem fs;
      fs.put("PARMS.ZQ", c.parms);
      fs.put("WP\\0B.WP", c.content);
      testing::WpResult r = run_wp(fs, {command});
      EXPECT_LE(r.status, 1) << r.err;
    }
  }
}

}  // namespace
}  // namespace plovan
