// The errors of plovan-wp's own commands: each is one line on standard
// error, with no error screen's text on standard output, and a missing
// message does not keep import-updates from the others.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

// One update line as import-updates reads it. The first test shows what becomes of it: the date,
// callsign, home board, zip and name turn into the O~, C~, Q~, Z~ and N~ fields, and the ? in the
// last place gives no L~ field.
const char* const kUpdate = "On 111120 KR8ZY/U @ KR8ZY.#NEOH.OH.USA.NOAM zip 44101 John ?\r\n";

TEST(OwnErrors, ImportUpdatesGoesOnOverAMissingFileAndEndsWithStatus1) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", kUpdate);
  // The missing file is named first, so the entry filed in 0Y.WP shows that the command went on to
  // the second.
  testing::WpResult r = run_wp(fs, {"import-updates", "NOPE.TXT", "UPDATE.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plovan-wp: Cant find NOPE.TXT\n");
  EXPECT_EQ(r.out.find("Cant find"), std::string::npos) << r.out;
  EXPECT_EQ(fs.content("WP\\0Y.WP"), "C~KR8ZY Q~KR8ZY.#NEOH.OH.USA.NOAM O~111120 N~John Z~44101 \r\n");
}

TEST(OwnErrors, AreOneLineOnStandardErrorAndNothingOfTheErrorScreenOnStandardOutput) {
  struct Case {
    std::vector<std::string> words;
    const char* err_start;
  } cases[] = {
      {{"purge", "--before", "990101", "--backup", "NOWHERE"},
       "plovan-wp: error 76 (path not found) opening NOWHERE/"},
      {{"import-updates", "UPDATE.TXT"}, "plovan-wp: error 70 (permission denied) syncing WP\\"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    // An entry of 1990, before the 990101 of the purge case: purge makes its backup directory only
    // at the first file that loses an entry, so without one NOWHERE would not be touched.
    fs.put("WP\\0B.WP", "C~W1AB Q~W1XYZ O~900101 \r\n");
    fs.put("UPDATE.TXT", kUpdate);
    // The purge case needs no planned fault, since NOWHERE does not exist.
    if (c.words[0] == "import-updates") fs.fail(MemoryFileSystem::Op::kSyncDirectory, 70);
    testing::WpResult r = run_wp(fs, c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with(c.err_start)) << r.err;
    // The first line end is the last character, so there is exactly one line. An empty text gives
    // npos on both sides and is ruled out by the check above.
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(r.out.find("ERROR #"), std::string::npos) << r.out;
    EXPECT_TRUE(r.lines().back().starts_with("plovan-wp: ")) << r.out;
  }
}

// A lock that cannot be taken (not one another run holds) is no lock of
// nothing: every command that would write ends before its work, naming why.
TEST(OwnErrors, ALockThatCannotBeTakenEndsTheCommandNamingWhy) {
  const std::vector<std::vector<std::string>> commands = {
      {"run", "U"}, {"import-updates", "UPDATE.TXT"}, {"purge", "--before", "990101"}, {"check", "--fix"},
      {"check"},
  };
  for (const std::vector<std::string>& words : commands) {
    // For check alone, 1 % 1 is 0 and the trace says "check check"; the longer commands give index
    // 1.
    SCOPED_TRACE(words[0] + " " + words[1 % words.size()]);
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    fs.put("WP\\0B.WP", "C~W1AB Q~W1XYZ O~900101 \r\n");
    fs.put("UPDATE.TXT", kUpdate);
    // Taken after the station is filled and before the fault is planned, so that any file the
    // command leaves behind shows as a difference.
    std::vector<std::string> before = fs.names();
    fs.fail(MemoryFileSystem::Op::kLock, error::kDeviceIo);
    testing::WpResult r = run_wp(fs, words);
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("plovan-wp: error 57 (device I/O error) locking WP\\\n"), std::string::npos)
        << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
    EXPECT_EQ(fs.names(), before);
    EXPECT_EQ(fs.content("WP\\0B.WP"), "C~W1AB Q~W1XYZ O~900101 \r\n");
  }
}

TEST(OwnErrors, CountOperandsInTheirNumber) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  // The noun follows the number: W wants one operand and gets none, O wants two and gets one.
  EXPECT_TRUE(run_wp(fs, {"run", "W"}).err.starts_with("plovan-wp: run W takes 1 operand\n"));
  EXPECT_TRUE(run_wp(fs, {"run", "O", "X"}).err.starts_with("plovan-wp: run O takes 2 operands\n"));
}

// A directory stands under the name of a WP file and another under that of a temporary file; both
// are problems. SAVED has neither form of name and is passed over. The summary's "1 WP files" is
// 0B.WP alone, as 0C.WP is no file to read.
TEST(Check, ReportsAWpFileOrATemporarysNameOnADirectory) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n");
  fs.put("WP\\0B.WP", "C~W1AB Q~W1XYZ.#A.NA O~900101 \r\n");
  fs.add_directory("WP\\0C.WP");
  fs.add_directory("WP\\0B.WP.~TMP");
  fs.add_directory("WP\\SAVED");
  testing::WpResult r = run_wp(fs, {"check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out,
            "WP\\0B.WP.~TMP:1: not a regular file where a temporary file goes\n"
            "WP\\0C.WP:1: not a regular file: no entry can be filed in it\n"
            "plovan-wp: check: 2 problems in 1 WP files\n");
}

}  // namespace
}  // namespace plovan
