// check --fix never makes a database worse: of two lines of one callsign a
// line with a problem of its own never takes the place of one without;
// where neither can be told better both stay; a WP file that could not be
// read is never written.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/failure.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

// The limit lies far above the size of these short files, so no capacity problem mixes into the
// reports.
const char* const kParms = ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 32000\r\n";

// Lines of N0CALL: one without a problem, and others with one each.
const std::string kGood = "C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA O~920315 N~JOE Z~12345 \r\n";
// The date 950101 is later than the 920315 of kGood, and the missing Z~ field lets a test tell
// which of the two lines stayed.
const std::string kNewer = "C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA O~950101 N~JOE \r\n";
// The O~ date has four digits where six are wanted, and that is the line's single problem.
const std::string kBadDate = "C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA O~9203 \r\n";
const std::string kNoQ = "C~N0CALL O~920315 N~JOE Z~12345 \r\n";
// The date 990101 is later than that of kGood, so this line would win if dates alone decided; the
// missing address has to outweigh it.
const std::string kNoHier = "C~N0CALL Q~N0XYZ O~990101 \r\n";
const std::string kNoHierBadDate = "C~N0CALL Q~N0XYZ O~9203 \r\n";
const std::string kOther = "C~K1AL Q~K1BBS.#X.NA O~950101 \r\n";  // K1AL belongs in 0L.WP too

using Files = std::map<std::string, std::string>;

// Each case gives the WP files before and after one run of check --fix, and the repair notes in
// report order. Empty content in the after map stands for a file whose only line was moved away or
// dropped.
TEST(CheckFix, NeverPutsALineWithAProblemOfItsOwnInThePlaceOfOneWithout) {
  struct Case {
    const char* what;
    Files before;
    Files after;
    std::vector<std::string> notes;  // the lines of the report that name a repair or its want
  } cases[] = {
      {"of two good lines the newer stays",
       {{"WP\\0L.WP", kGood + kNewer}},
       {{"WP\\0L.WP", kNewer}},
       {"WP\\0L.WP:1: dropped C~N0CALL (line 2 is newer)"}},
      {"of two good lines of one date the first stays",
       {{"WP\\0L.WP", kGood + kGood}},
       {{"WP\\0L.WP", kGood}},
       {"WP\\0L.WP:2: dropped C~N0CALL (line 1 is as new or newer)"}},
      {"a date that is not six digits never wins",
       {{"WP\\0L.WP", kGood + kBadDate}},
       {{"WP\\0L.WP", kGood}},
       {"WP\\0L.WP:2: dropped C~N0CALL (line 1 has no problem of its own)"}},
      {"a newer line without a hierarchical address never wins",
       {{"WP\\0L.WP", kNoHier + kGood}},
       {{"WP\\0L.WP", kGood}},
       {"WP\\0L.WP:1: dropped C~N0CALL (line 2 has no problem of its own)"}},
      {"two lines with problems of their own both stay",
       {{"WP\\0L.WP", kNoQ + kBadDate}},
       {{"WP\\0L.WP", kNoQ + kBadDate}},
       {"WP\\0L.WP:2: kept C~N0CALL and line 1 (both have a problem of their own)"}},
      {"a line the merge rejects is no better",
       {{"WP\\0L.WP", "C~NOCALL Q~N0XYZ.#A.NA O~950101 \r\nC~NOCALL Q~N0XYZ.#A.NA O~990101 \r\n"}},
       {{"WP\\0L.WP", "C~NOCALL Q~N0XYZ.#A.NA O~950101 \r\nC~NOCALL Q~N0XYZ.#A.NA O~990101 \r\n"}},
       {"WP\\0L.WP:2: kept C~NOCALL and line 1 (both have a problem of their own)"}},
      {"a good misplaced line moves over a flawed one",
       {{"WP\\0A.WP", kGood}, {"WP\\0L.WP", kNoHierBadDate}},
       {{"WP\\0A.WP", ""}, {"WP\\0L.WP", kGood}},
       {"WP\\0A.WP:1: moved C~N0CALL over the flawed line of WP\\0L.WP:1"}},
      {"a flawed misplaced line gives way to a good one, newer or not",
       {{"WP\\0A.WP", kNoHier}, {"WP\\0L.WP", kGood}},
       {{"WP\\0A.WP", ""}, {"WP\\0L.WP", kGood}},
       {"WP\\0A.WP:1: dropped C~N0CALL (WP\\0L.WP holds it without a problem of its own)"}},
      {"a flawed misplaced line stays beside a flawed one",
       {{"WP\\0A.WP", kNoHier}, {"WP\\0L.WP", kBadDate}},
       {{"WP\\0A.WP", kNoHier}, {"WP\\0L.WP", kBadDate}},
       {"WP\\0A.WP:1: kept C~N0CALL and the line of WP\\0L.WP:1 (both have a problem of their own)"}},
      {"a good misplaced line moves over an older good one",
       {{"WP\\0A.WP", kNewer}, {"WP\\0L.WP", kOther + kGood}},
       {{"WP\\0A.WP", ""}, {"WP\\0L.WP", kOther + kNewer}},
       {"WP\\0A.WP:1: moved C~N0CALL over the older line of WP\\0L.WP:2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case gets a file system of its own, so no repaired file reaches the next case.
    MemoryFileSystem fs;
    fs.put("PARMS.ZQ", kParms);
    for (const auto& [name, content] : c.before) fs.put(name, content);
    testing::WpResult r = run_wp(fs, {"check", "--fix"});
    // Cases in which flawed lines stay may end with 1, so 0 and 1 both pass; a higher status means
    // that the run itself failed.
    EXPECT_LE(r.status, 1) << r.err;
    for (const auto& [name, content] : c.after) EXPECT_EQ(fs.content(name), content) << name;
    std::vector<std::string> notes;
    // The report also lists the problems themselves, so only lines with one of the three repair
    // verbs are picked out.
    for (const std::string& line : r.lines()) {
      for (const char* verb : {": dropped ", ": moved ", ": kept "})
        if (line.find(verb) != std::string::npos) notes.push_back(line);
    }
    // Comparing whole vectors checks the number and order of the notes too: one extra repair fails
    // the case.
    EXPECT_EQ(notes, c.notes);
  }
}

// Of two lines of one callsign check --fix keeps the one the filing step
// keeps when the second is merged over the first (000000 is older than
// every date there, and years 00 to 80 after 81 to 99).
TEST(CheckFix, KeepsOfTwoDatesTheLineTheFilingStepKeeps) {
  const char* pairs[][2] = {
      {"000000", "991231"}, {"991231", "000000"}, {"991231", "000101"}, {"000101", "991231"},
      {"950101", "950101"}, {"810101", "000000"}, {"000000", "000000"}, {"801231", "810101"},
  };
  for (const auto& pair : pairs) {
    SCOPED_TRACE(std::string(pair[0]) + " then " + pair[1]);
    const std::string first = std::string("C~N0CALL Q~N0XYZ.#A.NA O~") + pair[0] + " N~FIRST \r\n";
    const std::string second = std::string("C~N0CALL Q~N0XYZ.#A.NA O~") + pair[1] + " N~SECOND \r\n";
    MemoryFileSystem filed;
    filed.put("PARMS.ZQ", kParms);
    filed.put("WP\\0L.WP", first);
    filed.put("SRC\\0L.WP", second);
    testing::WpResult merge = run_wp(filed, {"run", "W", "SRC\\"});
    ASSERT_EQ(merge.status, 0) << merge.err;
    MemoryFileSystem fixed;
    fixed.put("PARMS.ZQ", kParms);
    fixed.put("WP\\0L.WP", first + second);
    testing::WpResult fix = run_wp(fixed, {"check", "--fix"});
    EXPECT_LE(fix.status, 1) << fix.err;
    EXPECT_EQ(fixed.content("WP\\0L.WP"), filed.content("WP\\0L.WP"));
  }
}

// A WP file of a few bytes keeps them inside its text: moving its line
// must carry those bytes, not what lay where the file was first read.
TEST(CheckFix, MovesTheLinesOfShortWpFilesByteForByte) {
  struct Case {
    const char* from;
    const char* line;
    const char* to;
  } cases[] = {
      {"WP\\0M.WP", "C~", "WP\\0~.WP"},
      {"WP\\0B.WP", "C~K1AA Q~A.B ", "WP\\0A.WP"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    MemoryFileSystem fs;
    fs.put("PARMS.ZQ", kParms);
    fs.put(c.from, std::string(c.line) + "\r\n");
    fs.put("WP\\0C.WP", kOther + "C~K2AC Q~K2BBS.#X.NA O~950101 \r\n");  // a longer file read after
    testing::WpResult r = run_wp(fs, {"check", "--fix"});
    EXPECT_LE(r.status, 1) << r.err;
    EXPECT_EQ(fs.content(c.to), std::string(c.line) + "\r\n");
  }
}

TEST(CheckFix, NeverWritesAWpFileItCouldNotReadAndEndsWithStatus2NamingIt) {
  for (const char* command : {"--fix", "--dry-run"}) {
    SCOPED_TRACE(command);
    MemoryFileSystem fs;
    fs.put("PARMS.ZQ", kParms);
    // 0L.WP holds a line of 0A.WP; 0A.WP cannot be read.
    const std::string a = "C~K1AA Q~K1BBS.#X.NA O~950101 \r\n";
    // K2AA belongs in 0A.WP, so a repair would want to move it there, while N0CALL is already in
    // its right file.
    const std::string l = kGood + "C~K2AA Q~K2BBS.#X.NA O~950101 \r\n";
    fs.put("WP\\0A.WP", a);
    fs.put("WP\\0L.WP", l);
    std::vector<std::string> words = {"check", "--fix"};
    // The word is made a std::string first, because comparing two character pointers would compare
    // addresses and not text.
    if (std::string(command) == "--dry-run") words.emplace_back(command);
    // The reads of a check: PARMS.ZQ, 0A.WP, 0L.WP.
    fs.fail(MemoryFileSystem::Op::kRead, error::kDeviceIo, 3);
    testing::WpResult r = run_wp(fs, words);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, "plovan-wp: check: cannot read WP\\0A.WP (left as it is)\n");
    EXPECT_EQ(fs.content("WP\\0A.WP"), a);
    // The misplaced line has to stay here: taken out while 0A.WP cannot be written, the entry
    // would be lost.
    EXPECT_EQ(fs.content("WP\\0L.WP"), l);
    EXPECT_NE(r.out.find("WP\\0A.WP:1: cannot be read: "), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace plovan
