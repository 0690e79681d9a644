/*
 * Runs the whole import-updates command against a demo station in a MemoryFileSystem and checks
 * what a sysop would see: the exit status, standard output, standard error and the contents of the
 * WP files. Each test sets up its own station, puts the messages in as files and calls run_wp with
 * the words of a command line. Several share kDemoMessage, whose three update lines differ in type
 * (I, U and G), so the expected counts change with --types.
 */
#include "plovan_wp/import_updates.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "testing/station.h"
#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

// A message as one arrives at the demo station: headers, R: lines, text.
const std::string kDemoMessage =
    "From: N4ZKF@N4ZKF.#NFL.FL.USA.NOAM\r\n"
    "R:111120/1200Z @:N0CALL.#NE.MA.USA.NA #:1 [Plovan]\r\n\r\n"
    "On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\r\n"
    "On 111120 KR8ZY/U @ KR8ZY zip ? john ?\r\n"
    "On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM zip ? ? ?\r\n";

// The 3 taken are N4ZKF and KR8ZY from the first message and KR8ZY again from the second; the
// first KR8ZY is the one rejected. The 4 passed over are the From: line, the R: line, the blank
// line and the G line, since the default types are U and I.
TEST(ImportUpdatesCommand, WritesTheFilingLinesAndTheSummaryOfEveryCount) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", kDemoMessage);
  fs.put("MORE.TXT", "On 111121 KR8ZY/U @ KR8ZY.#NEOH.OH.USA.NOAM zip 44101 John ?\r\n");
  plovan::testing::WpResult r = plovan::testing::run_wp(fs, {"import-updates", "UPDATE.TXT", "MORE.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  std::vector<std::string> out = r.lines();
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(),
            "plovan-wp: import-updates UPDATE.TXT MORE.TXT: 3 taken, 2 added, 0 replaced, 0 unchanged, 1 "
            "rejected, 4 "
            "passed over");
  // KR8ZY's board alone is known to neither the lookup file nor the WP.
  EXPECT_EQ(std::count(out.begin(), out.end(), "Checking C~KR8ZY"), 2);
  // The entry comes wholly from the second message, hence the date 111121. Its QTH was "?", which
  // leaves no L~ field.
  EXPECT_EQ(fs.content("WP\\0Y.WP"), "C~KR8ZY Q~KR8ZY.#NEOH.OH.USA.NOAM O~111121 N~John Z~44101 \r\n");
  EXPECT_EQ(fs.content("WP\\0F.WP"), "C~N4ZKF Q~N4ZKF.#NFL.FL.USA.NOAM O~111120 N~Dave Z~32118 L~32955 \r\n");
  EXPECT_FALSE(fs.has("WP\\0C.WP"));  // the G line
}

TEST(ImportUpdatesCommand, FilesTheDemoStationsMessageAsItsReadmeSays) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", plovan::testing::demo_station_file("UPDATE.TXT"));
  // The user file has to be imported first: the replaced and unchanged counts below need entries
  // already on file. ASSERT stops the test here, as the later counts would mean nothing without
  // it.
  ASSERT_EQ(plovan::testing::run_wp(fs, {"run", "U"}).status, 0);
  plovan::testing::WpResult r = plovan::testing::run_wp(fs, {"import-updates", "UPDATE.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: import-updates UPDATE.TXT: 5 taken, 2 added, 1 replaced, 1 unchanged, 1 rejected, 10 "
            "passed over");
  // The users of other boards pass on as the U lines they came as.
  r = plovan::testing::run_wp(fs, {"export", "--since", "260101"});
  EXPECT_EQ(r.out,
            "On 261220 W1ABC/I @ W1ABC.#NEB.MA.USA.NA zip 02101 ? Boston MA\r\n"
            "On 261220 KA1XYZ/U @ N0XYZ.#ABC.DE.USA.NA zip 03101 Kate Manchester NH\r\n"
            "On 261221 K1ZZZ/U @ W1ABC.#NEB.MA.USA.NA zip ? Zoe ?\r\n");
}

// Each case gives a name, the command line, the exit status and the first line of standard error.
// The expected status also selects the preparation the case needs, so a new case with status 2 or
// 3 gets the full file or the held lock as well.
TEST(ImportUpdatesCommand, EndsWithTheStatusOfHowTheRunEnded) {
  const std::vector<std::tuple<const char*, std::vector<std::string>, int, std::string>> cases = {
      {"missing message", {"import-updates", "NOPE.TXT"}, 1, "plovan-wp: Cant find NOPE.TXT"},
      {"full WP file",
       {"import-updates", "UPDATE.TXT"},
       2,
       "plovan-wp: Wpage capacity exceeded make larger filesize or edit WP\\0F.WP: 1 entry not filed"},
      {"locked WP directory",
       {"import-updates", "--no-wait", "UPDATE.TXT"},
       3,
       "plovan-wp: another run holds the WP directory WP\\"},
      {"no message", {"import-updates"}, 64, "plovan-wp: too few operands"},
      {"unknown type",
       {"import-updates", "--types", "UX", "UPDATE.TXT"},
       64,
       "plovan-wp: --types takes letters of U, G and I, not UX"},
  };
  for (const auto& [what, words, status, err] : cases) {
    SCOPED_TRACE(what);
    // A new file system for each case keeps a full file or a held lock from reaching the next one.
    MemoryFileSystem fs;
    plovan::testing::put_demo_station(fs);
    fs.put("UPDATE.TXT", kDemoMessage);
    // Fills the file N4ZKF's entry is bound for: one entry of 9 bytes and 32000 bytes of filler
    // make 32009. The demo message's other entries are not bound for it, hence "1 entry" in the
    // expected text.
    if (status == 2) fs.put("WP\\0F.WP", "C~KF1F \r\n" + std::string(32000, 'x'));
    if (status == 3) fs.hold_lock_of("WP\\");
    plovan::testing::WpResult r = plovan::testing::run_wp(fs, words);
    EXPECT_EQ(r.status, status);
    // Compares the first line alone, so more text may follow it. Without a line end, find gives
    // npos and substr keeps the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), err);
    // With status 2 the test itself put 0F.WP there. In the other cases its absence shows that
    // nothing was filed for N4ZKF.
    if (status != 2) {
      EXPECT_FALSE(fs.has("WP\\0F.WP"));
    }
  }
}

// Lower-case letters and the --types=ugi form are covered on the way. Against the default types,
// the G line moves from passed over to taken: N4ZKF and N0DEC are added, KR8ZY is still rejected,
// and 3 other lines remain.
TEST(ImportUpdatesCommand, TakesGuessesWithTheTypesUGI) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", kDemoMessage);
  plovan::testing::WpResult r =
      plovan::testing::run_wp(fs, {"import-updates", "--quiet", "--types=ugi", "UPDATE.TXT"});
  // With --quiet the summary is all of standard output, so the whole text can be compared.
  EXPECT_EQ(r.out,
            "plovan-wp: import-updates UPDATE.TXT: 3 taken, 2 added, 0 replaced, 0 unchanged, 1 rejected, 3 "
            "passed over\n");
  // Name, ZIP and QTH all came as "?", so just callsign, board and date are stored.
  EXPECT_EQ(fs.content("WP\\0C.WP"), "C~N0DEC Q~N0ARY.#NCA.CA.USA.NOAM O~111120 \r\n");
}

TEST(ImportUpdatesCommand, ListsEveryLinePassedOverWithItsReasonWhateverItsType) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  // One line for each reason: W5UA has no "/T" and so counts as G, N0DEC is G outright, 700101 is
  // read as 2070, and W1ABC has a carriage return inside the line. That lone return does not end
  // the line; the report shows it as a note sign.
  fs.put("UPDATE.TXT",
         "From: W5BBS\r\n"
         "On 261201 W5UA @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Dallas TX\r\n"
         "On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM zip ? ? ?\r\n"
         "On 700101 W5UB/U @ W5BBS.#NTX.TX.USA.NA zip ? ? ?\r\n"
         "On 111120 W1ABC\r/I @ W1ABC zip ? ? ?\r\n");
  plovan::testing::WpResult r = plovan::testing::run_wp(fs, {"import-updates", "UPDATE.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> passed;
  // Keeps the listed lines in their order. There are 4 of them against 5 passed over in the
  // summary, because the From: line is counted but does not begin with "On".
  for (const std::string& line : r.lines())
    if (line.starts_with("Passed over")) passed.push_back(line);
  EXPECT_EQ(passed,
            (std::vector<std::string>{
                "Passed over (update type G not taken) On 261201 W5UA @ W5BBS.#NTX.TX.USA.NA zip "
                "75001 Uma Dallas TX",
                "Passed over (update type G not taken) On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM "
                "zip ? ? ?",
                "Passed over (dated after tomorrow) On 700101 W5UB/U @ W5BBS.#NTX.TX.USA.NA zip ? ? ?",
                "Passed over (control byte in the line) On 111120 W1ABC\u266A/I @ W1ABC zip ? ? ?",
            }));
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: import-updates UPDATE.TXT: 0 taken, 0 added, 0 replaced, 0 unchanged, 0 rejected, 5 "
            "passed over");
  // Counting all files catches a WP file under whatever name it might have been made.
  EXPECT_EQ(plovan::testing::all_files(fs).size(), 10u) << "no WP file";
}

TEST(ImportUpdatesCommand, WritesEachLineWholeHoweverManyRowsTheScreenWrapsItOver) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  const std::string home = "W1ABC.#NEB.MA.USA.NA";
  fs.put("UPDATE.TXT", "On 111120 W1XYZ/U @ " + home + " zip 02101 Hiram North Attleborough Mass\r\n");
  plovan::testing::WpResult r = plovan::testing::run_wp(fs, {"import-updates", "UPDATE.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  const std::string line = "C~W1XYZ Q~" + home + " O~111120 N~Hiram Z~02101 L~North Attleborough Mass";
  // Guards the test's own data: the entry is 81 characters, just over an 80-column row. A shorter
  // name or QTH would let the test pass without any wrapping to withstand.
  ASSERT_GT(line.size(), 80u);
  std::vector<std::string> out = r.lines();
  // Looks for the entry as one whole element of the output lines, so an entry split over two lines
  // would not be found.
  EXPECT_NE(std::find(out.begin(), out.end(), "Add " + line), out.end()) << r.out;
}

}  // namespace
}  // namespace plovan::wp
