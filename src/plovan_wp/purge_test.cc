/*
 * Tests the purge at two levels. The table gives text straight to purge_text and compares the kept
 * bytes and the removed line numbers; the PurgeCommand tests run whole commands over a station in
 * memory and look at the status, the output and the files left behind. Both draw on the same
 * constant entry lines, so an expected file can be written as the sum of the lines that remain.
 * PurgeStation is built anew in each test, which keeps one test's removals out of the next.
 */
#include "plovan_wp/purge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/update_line.h"
#include "testing/case_name.h"
#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

struct PurgeCase {
  const char* what;
  std::string text;
  const char* before;
  std::string kept;
  std::vector<long long> removed;  // line numbers
  bool boards = false;             // --include-boards
};

// GoogleTest finds this by the argument's type and prints the case's description instead of its
// raw bytes.
void PrintTo(const PurgeCase& c, std::ostream* os) { *os << c.what; }

class PurgeText : public ::testing::TestWithParam<PurgeCase> {};

TEST_P(PurgeText, TakesOutExactlyTheEntriesDatedBeforeTheDay) {
  const PurgeCase& c = GetParam();
  Purge got = purge_text(c.text, date_order(c.before), c.boards);
  EXPECT_EQ(got.kept, c.kept);
  std::vector<long long> numbers;
  // Only the numbers are compared here; the removed lines' text is seen through the listing of the
  // dry run test.
  for (const PurgedLine& line : got.removed) numbers.push_back(line.number);
  EXPECT_EQ(numbers, c.removed);
}

// In this line and the five after it the callsign differs from the home board W1XYZ, so none is a
// board's own entry and the date alone decides.
const std::string k99 = "C~W1AB Q~W1XYZ O~991231 \r\n";
const std::string k05 = "C~W2AB Q~W1XYZ O~050101 \r\n";
// Years 00 to 80 are read as 2000 to 2080, so 81 is 1981 and this is the earliest day that six
// digits can name.
const std::string k81 = "C~W3AB Q~W1XYZ O~810101 \r\n";
const std::string kUndated = "C~W4AB Q~W1XYZ \r\n";
const std::string k00 = "C~W5AB Q~W1XYZ O~000000 \r\n";
const std::string kBadDate = "C~W6AB Q~W1XYZ O~0501 \r\n";
// The home board is the part of Q~ before the first dot, here the callsign itself. The date of
// 1981 is old enough to go, so only the board rule can keep this entry.
const std::string kBoard = "C~W1XYZ Q~W1XYZ.#NEB.MA.USA.NA O~810101 \r\n";

INSTANTIATE_TEST_SUITE_P(
    Table, PurgeText,
    ::testing::Values(
        PurgeCase{"an entry of 05 is newer than one of 99", k99 + k05 + k81, "000101", k05, {1, 3}},
        PurgeCase{"the day itself is kept", k99 + k05, "991231", k99 + k05, {}},
        PurgeCase{"an entry without a date is the oldest", kUndated + k81, "810101", k81, {1}},
        PurgeCase{"000000 is older than every date", k00 + k81, "810101", k81, {1}},
        PurgeCase{"a date not six digits is no date", kBadDate + k05, "810102", k05, {1}},
        PurgeCase{"a board's own entry stays", kBoard + k81, "990101", kBoard, {2}},
        PurgeCase{"a board's own entry goes with --include-boards", kBoard + k81, "990101", "", {1, 2}, true},
        PurgeCase{"lines that are not entries stay",
                  "garbage O~010101\r\n" + k81 + "\r\n",
                  "990101",
                  "garbage O~010101\r\n\r\n",
                  {2}},
        PurgeCase{"a last line without its line end", k05 + "C~W5AB Q~W1XYZ O~900101 ", "950101", k05, {2}},
        PurgeCase{"a file of LF line ends keeps them",
                  "C~W6AB O~990101 \nC~W7AB O~010101 \n",
                  "000101",
                  "C~W7AB O~010101 \n",
                  {1}}),
    testing::CaseName());

// Against 000101 the three files lose 1, 0 and 2 entries, which gives the "3 entries" and "2 WP
// files" expected below.
struct PurgeStation {
  MemoryFileSystem fs;
  PurgeStation() {
    plovan::testing::put_demo_station(fs);
    // purge makes only the stamped directory, so the one around it has to be there beforehand.
    fs.add_directory("BACKUP");
    fs.put("WP\\0B.WP", k99 + k05);
    fs.put("WP\\0C.WP", k05);
    fs.put("WP\\0D.WP", kUndated + k81 + k05);
  }
  // Puts the command's name before the words. The file system stays between calls, so a second
  // purge on one station sees what the first left.
  plovan::testing::WpResult purge(std::vector<std::string> words) {
    words.insert(words.begin(), "purge");
    return plovan::testing::run_wp(fs, words);
  }
};

TEST(PurgeCommand, DryRunListsWhatWouldGoAndChangesNothing) {
  PurgeStation s;
  auto before = plovan::testing::all_files(s.fs);
  plovan::testing::WpResult r = s.purge({"--before", "000101", "--dry-run"});
  EXPECT_EQ(r.status, 0) << r.err;
  // 0C.WP has no line, since nothing in it is old enough, and each entry is listed without its
  // trailing blank.
  EXPECT_EQ(r.lines(), (std::vector<std::string>{
                           "WP\\0B.WP:1: C~W1AB Q~W1XYZ O~991231",
                           "WP\\0B.WP: 1 entry to remove",
                           "WP\\0D.WP:1: C~W4AB Q~W1XYZ",
                           "WP\\0D.WP:2: C~W3AB Q~W1XYZ O~810101",
                           "WP\\0D.WP: 2 entries to remove",
                           "plovan-wp: purge before 000101 (dry run): 3 entries to remove from 2 WP files",
                       }));
  EXPECT_EQ(plovan::testing::all_files(s.fs), before);
}

TEST(PurgeCommand, RemovesExactlyTheListedEntriesAfterCopyingTheOldFilesIntoANewDirectory) {
  PurgeStation s;
  // Stands for an earlier backup under another stamp; the last check shows that the new copy went
  // beside it.
  s.fs.put("BACKUP/261201-020000/0B.WP", "an earlier run's backup");
  plovan::testing::WpResult r = s.purge({"--before", "000101", "--backup", "BACKUP"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines().back(), "plovan-wp: purge before 000101: 3 entries removed from 2 WP files");
  EXPECT_EQ(s.fs.content("WP\\0B.WP"), k05);
  EXPECT_EQ(s.fs.content("WP\\0C.WP"), k05);
  EXPECT_EQ(s.fs.content("WP\\0D.WP"), k05);
  ASSERT_TRUE(r.lines().front().starts_with("backup in BACKUP/")) << r.out;
  // Read from the output first, so that the name the user is told is the one whose files are
  // checked.
  const std::string dir = r.lines().front().substr(std::string("backup in ").size());
  EXPECT_EQ(dir, "BACKUP/270103-120000");  // the tests' clock
  EXPECT_EQ(s.fs.content(dir + "/0B.WP"), k99 + k05);
  EXPECT_EQ(s.fs.content(dir + "/0D.WP"), kUndated + k81 + k05);
  EXPECT_FALSE(s.fs.has(dir + "/0C.WP"));  // not changed
  EXPECT_EQ(s.fs.content("BACKUP/261201-020000/0B.WP"), "an earlier run's backup");
}

TEST(PurgeCommand, TakesTheFirstDayKeptAsDaysBeforeToday) {
  PurgeStation s;
  // The two entries lie on either side of the limit: 261224 goes and 261225, the first day kept,
  // stays. With the 2, 1 and 3 entries of the other files that makes 7 from 4 files.
  s.fs.put("WP\\0E.WP", "C~W1AE Q~W1XYZ O~261224 \r\nC~W2AE Q~W1XYZ O~261225 \r\n");
  plovan::testing::WpResult r = s.purge({"--older-than", "9", "--dry-run"});
  EXPECT_EQ(r.status, 0) << r.err;
  // Nine days before the tests' 3 January 2027.
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: purge before 261225 (dry run): 7 entries to remove from 4 WP files");
  // The word is refused by the option's own check, the pair on the next line by check_purge.
  EXPECT_EQ(s.purge({"--older-than", "nine"}).status, 64);
  EXPECT_EQ(s.purge({"--older-than", "9", "--before", "000101"}).status, 64);
}

TEST(PurgeCommand, LeavesAWpFileWholeWhenItsBackupCannotBeWritten) {
  PurgeStation s;
  // 0B.WP is the first file with something to remove, so the purge ends there before any replace
  // and does not come to 0D.WP.
  plovan::testing::WpResult r = s.purge({"--before", "000101", "--backup", "NOWHERE"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("plovan-wp: error 76 (path not found) opening NOWHERE/")) << r.err;
  EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  EXPECT_EQ(s.fs.content("WP\\0B.WP"), k99 + k05);
  EXPECT_EQ(s.fs.content("WP\\0D.WP"), kUndated + k81 + k05);
}

// The counts are what the disk holds: a WP file the purge's end could not
// write keeps its entries, and is named.
TEST(PurgeCommand, CountsOnlyWhatReachedTheDiskAndNamesEveryFileThatDidNot) {
  using Op = MemoryFileSystem::Op;
  struct Case {
    const char* fault;
    // The lambdas below capture nothing and so convert to this plain function pointer.
    void (*plan)(MemoryFileSystem&);
    const char* counts;
    const char* err;
  } cases[] = {
      {"ENOSPC at the first file", [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDiskFull); },
       "2 entries removed from 1 WP file",
       "plovan-wp: error 61 (disk full) writing WP\\0B.WP.~TMP: WP\\0B.WP stays as it was\n"},
      {"EIO at both files",
       [](MemoryFileSystem& fs) {
         // Two faults, so that the writes of 0B.WP and 0D.WP both fail. The case above plans one,
         // and 0D.WP still gets through with its 2 entries.
         fs.fail(Op::kWrite, error::kDeviceIo, 1);
         fs.fail(Op::kWrite, error::kDeviceIo, 2);
       },
       "0 entries removed from 0 WP files",
       "plovan-wp: error 57 (device I/O error) writing WP\\0B.WP.~TMP: WP\\0B.WP stays as it was\n"
       "plovan-wp: error 57 (device I/O error) writing WP\\0D.WP.~TMP: WP\\0D.WP stays as it was\n"},
      {"EIO at the directory's sync",
       [](MemoryFileSystem& fs) { fs.fail(Op::kSyncDirectory, error::kDeviceIo); },
       "3 entries removed from 2 WP files",
       "plovan-wp: error 57 (device I/O error) syncing WP\\: the WP files written there are not yet safe "
       "from a "
       "power cut\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    PurgeStation s;
    c.plan(s.fs);
    plovan::testing::WpResult r = s.purge({"--before", "000101"});
    EXPECT_EQ(r.status, 1);
    // A failed sync takes nothing off the count, as the files are written by then; only the status
    // and the error line tell of it.
    EXPECT_EQ(r.lines().back(), std::string("plovan-wp: purge before 000101: ") + c.counts);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(PurgeCommand, RefusesABadCommandLineAndWaitsForNoLockItCannotHave) {
  // No day at all, a date of four digits, and an operand, which purge does not take.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{}, {"--before", "0001"}, {"--before", "000101", "WP"}}) {
    PurgeStation s;
    EXPECT_EQ(s.purge(words).status, 64);
  }
  PurgeStation s;
  // A lock held by another run gives status 3 under --no-wait, unlike the status 1 of a lock that
  // fails for another reason.
  s.fs.hold_lock_of("WP\\");
  EXPECT_EQ(s.purge({"--no-wait", "--before", "000101"}).status, 3);
  EXPECT_EQ(s.fs.content("WP\\0B.WP"), k99 + k05);
}

}  // namespace
}  // namespace plovan::wp
