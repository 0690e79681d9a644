// No neighbour can fill the station or the air: the limit of new entries a
// message (and a sender) brings, a full WP file that ends only the entries
// bound for it, and a reply of at most so many answer lines.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

using plovan::testing::run_wp;
using plovan::testing::WpResult;

// The |n|th of many callsigns of six characters, KAAA1A on.
std::string callsign(int n) {
  std::string call = "K";
  call += static_cast<char>('A' + n / (26 * 26 * 26) % 26);
  call += static_cast<char>('A' + n / (26 * 26) % 26);
  call += static_cast<char>('A' + n / 26 % 26);
  call += '1';
  call += static_cast<char>('A' + n % 26);
  return call;
}

// A WP Update from W1ABC of |count| new users, from the |first|th on.
std::string flood(const std::string& from, int first, int count) {
  std::string m = "SP WP @ N0CALL < " + from + "\r\nWP Update\r\n\r\n";
  for (int n = first; n < first + count; ++n)
    m += "On 270102 " + callsign(n) + "/U @ W1ABC.#NEB.MA.USA.NA zip ? Al ?\r\n";
  return m + "/EX\r\n";
}

// A message written at this board: it teaches nothing but asks.
const std::string kQuery = "SP WP @ N0CALL < KB1USR\r\nwhere\r\nKAAA1A ?\r\n/EX\r\n";

std::int64_t entries_on_file(const MemoryFileSystem& fs) {
  std::int64_t n = 0;
  for (const std::string& name : fs.names()) {
    if (!name.starts_with("WP\\")) continue;
    std::string text = fs.content(name);
    n += std::count(text.begin(), text.end(), '\n');
  }
  return n;
}

TEST(ServeLimits, AMessageOf30000NewCallsignsFilesAtMostTheLimitAndTheNextIsAnswered) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("IN.TXT", flood("W1ABC", 0, 30000) + kQuery);
  WpResult r = run_wp(fs, {"serve", "--quiet", "IN.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(entries_on_file(fs), 500);
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: serve IN.TXT: 2 messages read, 0 served before, 500 added, 0 replaced, 0 unchanged, "
            "0 rejected, 1 queries answered, 1 replies written, 0 messages unanswered, 29500 passed over, "
            "29500 new entries over the limit");
  EXPECT_NE(fs.content("WPREPLY.TXT").find("On 270102 KAAA1A @ W1ABC.#NEB.MA.USA.NA zip ? Al ?\r\n"),
            std::string::npos);
}

TEST(ServeLimits, PassOverTheNewEntriesBeyondTheLimitWithTheirReasonButTakeReplacements) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  // KAAA1A is on file: its newer line replaces it, beyond the limit too.
  fs.put("WP\\0A.WP", "C~KAAA1A Q~W1ABC.#NEB.MA.USA.NA O~260101 \r\n");
  fs.put("IN.TXT", flood("W1ABC", 1, 3) + flood("W1ABC", 0, 1) + flood("K9XYZ", 10, 1));
  WpResult r = run_wp(fs, {"serve", "--most-new", "2", "IN.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  EXPECT_NE(std::find(lines.begin(), lines.end(),
                      "Passed over (over 2 new entries from one message) On 270102 KAAA1D/U @ "
                      "W1ABC.#NEB.MA.USA.NA zip ? Al ?"),
            lines.end())
      << r.out;
  EXPECT_NE(fs.content("WP\\0A.WP").find("C~KAAA1A Q~W1ABC.#NEB.MA.USA.NA O~270102 "), std::string::npos);
  // W1ABC has brought its two in this run; another sender brings its own.
  EXPECT_FALSE(fs.has("WP\\0D.WP"));
  EXPECT_NE(fs.content("WP\\0K.WP").find("C~KAAA1K "), std::string::npos);
  EXPECT_TRUE(lines.back().ends_with(", 1 new entries over the limit")) << lines.back();
}

TEST(ServeLimits, ALimitOfOneSenderHoldsAcrossItsMessages) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("IN.TXT", flood("W1ABC", 0, 2) + flood("W1ABC", 2, 2));
  WpResult r = run_wp(fs, {"serve", "--most-new", "3", "IN.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(entries_on_file(fs), 3);
  EXPECT_NE(r.out.find("Passed over (over 3 new entries from one sender) On 270102 KAAA1D/U"),
            std::string::npos)
      << r.out;
}

TEST(ServeLimits, AFullWpFileEndsOnlyTheEntriesBoundForItAndTheQueryIsStillAnswered) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("WP\\0A.WP", "C~KZZZ1A Q~W1ABC.#NEB.MA.USA.NA O~260101 \r\n" + std::string(32000, 'x') + "\r\n");
  // Every 26th callsign ends in A: six are bound for the full 0A.WP.
  fs.put("IN.TXT", flood("W1ABC", 0, 26 * 6) + kQuery);
  WpResult r = run_wp(fs, {"serve", "IN.TXT"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_EQ(
      r.err,
      "plovan-wp: Wpage capacity exceeded make larger filesize or edit WP\\0A.WP: 6 entries not filed\n");
  EXPECT_NE(r.lines().back().find("2 messages read"), std::string::npos) << r.lines().back();
  EXPECT_NE(r.lines().back().find("150 added, 0 replaced, 0 unchanged, 0 rejected, 6 failed"),
            std::string::npos)
      << r.lines().back();
  EXPECT_NE(fs.content("WP\\0Z.WP").find("C~KAAF1Z "), std::string::npos);
  const std::string full = "Wpage capacity exceeded make larger filesize or edit WP\\0A.WP";
  EXPECT_EQ(r.out.find(full), r.out.rfind(full)) << "named once";
  EXPECT_NE(r.out.find(full), std::string::npos);
  EXPECT_NE(fs.content("WPREPLY.TXT").find("*** KAAA1A not found.\r\n"), std::string::npos);
}

TEST(ServeLimits, AReplyOf300WildcardQueriesHoldsAtMost100AnswerLines) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  std::string wp0a;
  for (int n = 0; n < 26 * 200; n += 26) wp0a += "C~" + callsign(n) + " Q~W1ABC.#NEB.MA.USA.NA O~270101 \r\n";
  fs.put("WP\\0A.WP", wp0a);
  std::string ask = "SP WP @ N0CALL < KB1USR\r\nwhere\r\nR:270103/0400Z @:W1ABC.#NEB.MA.USA.NA\r\n\r\n";
  for (int q = 0; q < 300; ++q) ask += "K" + std::string(1, static_cast<char>('A' + q % 26)) + "* ?\r\n";
  fs.put("IN.TXT", ask + "/EX\r\n");
  for (const auto& [most, lines] : std::vector<std::pair<const char*, int>>{{nullptr, 100}, {"7", 7}}) {
    std::vector<std::string> words = {"serve", "--quiet", "--replies", "R.TXT", "IN.TXT"};
    if (most != nullptr) words = {"serve", "--quiet", "--most-answers", most, "--replies", "R.TXT", "IN.TXT"};
    for (const char* name : {"R.TXT", "WPSERVED.ST"})
      if (fs.has(name)) fs.remove(name);
    WpResult r = run_wp(fs, words);
    ASSERT_EQ(r.status, 0) << r.err;
    std::string reply = fs.content("R.TXT");
    EXPECT_EQ(std::count(reply.begin(), reply.end(), '\n'), 2 + lines + 2) << reply;
    EXPECT_EQ(reply.find("SP "), reply.rfind("SP "));  // one reply
    // KA* is asked 12 times, and finds 200 each time.
    EXPECT_NE(reply.find("*** " + std::to_string(12 * 200 - lines) + " more entries found (at most " +
                         std::to_string(lines) + " lines a reply).\r\n/EX\r\n"),
              std::string::npos)
        << reply;
  }
}

}  // namespace
}  // namespace plovan::wp
