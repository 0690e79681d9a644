// plovan-wp check on a WP directory holding one of every problem, and
// --fix on one holding every problem it repairs.

#include <gtest/gtest.h>

#include "testing/test_program.h"
#include "testing/wp_station.h"
#include "wpdb/wp_database.h"

namespace plovan {
namespace {

using testing::all_files;
using testing::run_wp;

// Runs plovan-wp check against WP directories held in memory, first as a plain report and then
// with --fix. A test fills a MemoryFileSystem with PARMS.ZQ and WP files, hands the words of a
// command to run_wp, and compares the exit status, the printed text and the files left behind. The
// statuses expected are 0 when no problem remains, 1 when some do, 2 when a repair or its backup
// failed, 3 when the lock was not obtained and 64 for options refused. Several tests share the
// damaged directory of put_repairable, so a change to its lines changes the counts they expect.
const std::string kParms = ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 32000\r\n";

std::vector<std::string> problem_lines(const testing::WpResult& r) {
  std::vector<std::string> v;
  for (const std::string& line : r.lines())
    if (line.starts_with("WP\\")) v.push_back(line);
  return v;
}

TEST(Check, ReportsEveryProblemWithItsFileAndLine) {
  MemoryFileSystem fs;
  // The leading semicolon does not switch a setting off: the 200 given here is the limit that the
  // report names. It is low enough for two of the files below to pass it.
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 200\r\n");
  fs.put("WP\\0W.WP",
         "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 \r\n"
         "junk line\r\n"
         "C~K1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 X~FOO \r\n"
         "C~K2AW O~950601 Q~K2BBS.#X.NA \r\n"
         "C~K3AW Q~K3BBS.#X.NA O~950601 \n"
         "C~K4AB Q~K4BBS.#X.NA O~950601 \r\n"
         "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~990601 \r\n"
         "C~K5AW Q~K5BBS.#X.NA O~9506 \r\n"
         "C~K6AW Q~K6BBS O~950601 \r\n"
         "C~K7AW Q~K7BBS.#X.NA O~950601 L~A\tB \r\n"
         "C~K8AW Q~K8BBS.#X.NA O~950601 ");
  fs.put("WP\\0Z.WP", "C~K9AZ Q~K9BBS.#X.NA O~950601 \r\n" + std::string(200, 'Z') + "\r\n");
  fs.put("WP\\0W.WP.~TMP", "half a file");
  // There is no WP file of this stem: the ending .~TMP is enough to be reported, while README
  // below passes without a word.
  fs.put("WP\\KEPT.~TMP", "kept by a killed job");
  fs.put("WP\\1W.WP", "");
  fs.put("WP\\README", "not a WP file");
  fs.make_link("WP\\0Z.WP");
  testing::WpResult r = run_wp(fs, {"check"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(problem_lines(r),
            (std::vector<std::string>{
                "WP\\0W.WP.~TMP:1: a temporary file left by an interrupted write",
                "WP\\KEPT.~TMP:1: a temporary file left by an interrupted write",
                "WP\\0W.WP:2: the line does not begin with C~",
                "WP\\0W.WP:3: unknown field tag X~ in column 40",
                "WP\\0W.WP:4: field Q~ out of order in column 17",
                "WP\\0W.WP:5: the line ends in LF without CR",
                "WP\\0W.WP:6: C~K4AB belongs in WP\\0B.WP",
                "WP\\0W.WP:7: C~W1AW is also on WP\\0W.WP:1",
                "WP\\0W.WP:8: the O~ date 9506 is not six digits",
                "WP\\0W.WP:9: Q~K6BBS has no hierarchical address",
                "WP\\0W.WP:10: control byte 0x09 in column 34",
                "WP\\0W.WP:11: the last line has no line end",
                // The line that takes the file over the limit.
                "WP\\0W.WP:7: the file is 359 bytes, more than WP_FILE_SIZE 200",
                "WP\\0Z.WP:1: a symbolic link: a job that changes it makes it a regular file",
                "WP\\0Z.WP:2: the line does not begin with C~",
                "WP\\0Z.WP:2: the file is 234 bytes, more than WP_FILE_SIZE 200",
                "WP\\1W.WP:1: the naming rule gives no WP file this name",
            }));
  // 1W.WP adds a problem but is not counted as a WP file; the two counted are 0W.WP and 0Z.WP.
  EXPECT_EQ(r.lines().back(), "plovan-wp: check: 17 problems in 2 WP files");
}

TEST(Check, FindsNothingInAGoodDatabaseAndCreatesNoFile) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", kParms);
  fs.put("WP\\0W.WP", "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 N~HIRAM \r\n");
  // The snapshot covers names and contents, so a file left behind by the check would fail the
  // comparison as surely as a changed one.
  auto before = all_files(fs);
  testing::WpResult r = run_wp(fs, {"check"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "plovan-wp: check: 0 problems in 1 WP files\n");
  EXPECT_EQ(all_files(fs), before);
}

TEST(Check, TellsTheTemporariesOfARunInProgressFromThoseAnInterruptedWriteLeft) {
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "a run holds the WP directory" : "no run");
    MemoryFileSystem fs;
    fs.put("PARMS.ZQ", kParms);
    fs.put("WP\\0W.WP", "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 N~HIRAM \r\n");
    fs.put("WP\\0W.WP.~TMP", "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~960601 ");
    // While the lock is held, the temporary may belong to a write under way. It then stays out of
    // both the report and the exit status, and only the error stream mentions it.
    if (running) fs.hold_lock_of("WP\\0W.WP");
    testing::WpResult r = run_wp(fs, {"check"});
    if (running) {
      EXPECT_EQ(r.status, 0);
      EXPECT_EQ(r.out, "plovan-wp: check: 0 problems in 1 WP files\n");
      EXPECT_EQ(r.err,
                "plovan-wp: check: another run is writing the WP directory; its temporary files are not "
                "reported\n");
    } else {
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.out,
                "WP\\0W.WP.~TMP:1: a temporary file left by an interrupted write\n"
                "plovan-wp: check: 1 problem in 1 WP files\n");
      EXPECT_FALSE(fs.locked("WP\\0W.WP"));  // given back
    }
  }
}

// Every problem that --fix repairs, and what it keeps.
void put_repairable(MemoryFileSystem& fs) {
  // The last character of a callsign picks its file, so K2AB belongs in 0B.WP and K4AZ in 0Z.WP.
  // The directory holds eight problems that six changes clear, because one change can settle more
  // than one problem.
  fs.put("PARMS.ZQ", kParms);
  fs.put("WP\\0W.WP",
         // The same callsign twice: the newer line stays, read across the
         // century as the filing step reads dates.
         "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~991231 N~OLD \r\n"
         "C~K1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 \r\n"
         "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~000101 N~NEW \r\n"
         // Three lines in the wrong file: one newer than its own file's
         // line, one older, one whose file does not exist yet.
         "C~K2AB Q~K2BBS.#X.NA O~960101 N~NEWER \r\n"
         "C~K3AB Q~K3BBS.#X.NA O~940101 N~OLDER \r\n"
         "C~K4AZ Q~K4BBS.#X.NA O~950601 \r\n");
  // K2AB is dated 950101 here and 960101 in 0W.WP, so the misplaced line takes this one's place.
  // K3AB is dated 950101 here and 940101 there, so the misplaced line is dropped.
  fs.put("WP\\0B.WP",
         "C~K2AB Q~K2BBS.#X.NA O~950101 N~OLD \r\n"
         "C~K3AB Q~K3BBS.#X.NA O~950101 N~KEPT \r\n"
         // The last line without its line end.
         "C~K5AB Q~K5BBS.#X.NA O~950601 ");
  fs.put("WP\\0B.WP.~TMP", "half a file");
}

TEST(CheckFix, DryRunReportsTheRepairsAndChangesNothing) {
  MemoryFileSystem fs;
  put_repairable(fs);
  auto before = all_files(fs);
  testing::WpResult r = run_wp(fs, {"check", "--fix", "--dry-run"});
  // The status is that of a directory with problems, since a dry run leaves them all on the disk.
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(all_files(fs), before);
  std::vector<std::string> lines = problem_lines(r);
  std::vector<std::string> would;
  // The report also lists the problems themselves; only the lines with "would" name a repair.
  for (const std::string& line : lines)
    if (line.find(": would ") != std::string::npos) would.push_back(line);
  EXPECT_EQ(would, (std::vector<std::string>{
                       "WP\\0W.WP:1: would drop C~W1AW (line 3 is newer)",
                       "WP\\0W.WP:4: would move C~K2AB over the older line of WP\\0B.WP:1",
                       "WP\\0W.WP:5: would drop C~K3AB (WP\\0B.WP holds it as new or newer)",
                       "WP\\0W.WP:6: would move C~K4AZ to WP\\0Z.WP",
                       "WP\\0B.WP:3: would add the last line's CR LF",
                       "WP\\0B.WP.~TMP:1: would remove the temporary file",
                   }));
}

TEST(CheckFix, RepairsEverythingAndLosesNoEntryButTheDroppedDuplicates) {
  MemoryFileSystem fs;
  put_repairable(fs);
  // The backup directory has to exist beforehand: the repair does not create it, as the test with
  // NOWHERE shows.
  fs.add_directory("SAVED");
  testing::WpResult r = run_wp(fs, {"check", "--fix", "--backup", "SAVED"});
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  EXPECT_EQ(r.lines().back(), "plovan-wp: check --fix: 6 changes; 0 problems left");
  // 000101 counts as later than 991231, so the third line outlives the first. The lines that stay
  // keep their order.
  EXPECT_EQ(fs.content("WP\\0W.WP"),
            "C~K1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 \r\n"
            "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~000101 N~NEW \r\n");
  EXPECT_EQ(fs.content("WP\\0B.WP"),
            "C~K2AB Q~K2BBS.#X.NA O~960101 N~NEWER \r\n"
            "C~K3AB Q~K3BBS.#X.NA O~950101 N~KEPT \r\n"
            "C~K5AB Q~K5BBS.#X.NA O~950601 \r\n");
  EXPECT_EQ(fs.content("WP\\0Z.WP"), "C~K4AZ Q~K4BBS.#X.NA O~950601 \r\n");
  EXPECT_FALSE(fs.has("WP\\0B.WP.~TMP"));
  // The files as they were, in the backup directory.
  MemoryFileSystem original;
  // The repair has rewritten the files in fs, so a second, untouched station supplies the text
  // that the backup must match.
  put_repairable(original);
  EXPECT_EQ(fs.content("SAVED\\0W.WP"), original.content("WP\\0W.WP"));
  EXPECT_EQ(fs.content("SAVED\\0B.WP"), original.content("WP\\0B.WP"));
  // 0Z.WP came into being with the repair, so there was no earlier state to save.
  EXPECT_FALSE(fs.has("SAVED\\0Z.WP"));

  testing::WpResult again = run_wp(fs, {"check"});
  EXPECT_EQ(again.status, 0);
  EXPECT_EQ(again.out, "plovan-wp: check: 0 problems in 3 WP files\n");
}

TEST(CheckFix, ChangesNothingWhenTheBackupCannotBeMade) {
  MemoryFileSystem fs;
  put_repairable(fs);
  auto before = all_files(fs);
  // The backup is made before the first write to the WP directory. A failure there must therefore
  // leave every file as it was, and all eight problems still count.
  testing::WpResult r = run_wp(fs, {"check", "--fix", "--backup", "NOWHERE"});
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(all_files(fs), before);
  EXPECT_EQ(r.err, "plovan-wp: the repair stopped: error 76 (path not found) opening NOWHERE/0B.WP.~TMP\n");
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: check --fix: stopped before its 6 changes were all made; 8 problems left");
  EXPECT_EQ(run_wp(fs, {"check"}).lines().back(), "plovan-wp: check: 8 problems in 2 WP files");
}

// The fault table of the repair's writes: every WP file that stays as it
// was is named, the count is what the disk holds afterwards, and no entry
// is lost.
TEST(CheckFix, NamesEveryFileItCouldNotWriteAndCountsTheProblemsOnTheDisk) {
  using Op = MemoryFileSystem::Op;
  // The files that receive lines, 0B.WP and 0Z.WP, are written before 0W.WP, which gives them up.
  // The third rename is therefore that of 0W.WP, and a stop there leaves a moved line in two files
  // instead of in none.
  struct Case {
    const char* fault;
    void (*plan)(MemoryFileSystem&);
    const char* err;
  } cases[] = {
      {"ENOSPC at the first file's write",
       [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDiskFull); },
       "plovan-wp: the repair stopped: error 61 (disk full) writing WP\\0B.WP.~TMP: WP\\0B.WP stays as it "
       "was\n"},
      {"EIO at two files' syncs",
       [](MemoryFileSystem& fs) {
         // The last argument says which call of this kind fails, counted from 1: the first sync is
         // for 0B.WP, the second for 0Z.WP. Both are named because the repair goes on to the next
         // file after a failure.
         fs.fail(Op::kSync, error::kDeviceIo, 1);
         fs.fail(Op::kSync, error::kDeviceIo, 2);
       },
       "plovan-wp: the repair stopped: error 57 (device I/O error) syncing WP\\0B.WP.~TMP: WP\\0B.WP stays "
       "as it "
       "was\n"
       "plovan-wp: the repair stopped: error 57 (device I/O error) syncing WP\\0Z.WP.~TMP: WP\\0Z.WP stays "
       "as it "
       "was\n"},
      {"EIO at a file of the second step",
       [](MemoryFileSystem& fs) { fs.fail(Op::kRename, error::kDeviceIo, 3); },
       "plovan-wp: the repair stopped: error 57 (device I/O error) renaming to WP\\0W.WP: WP\\0W.WP stays as "
       "it "
       "was\n"},
      {"EIO at the directory's sync",
       [](MemoryFileSystem& fs) { fs.fail(Op::kSyncDirectory, error::kDeviceIo); },
       "plovan-wp: the repair stopped: error 57 (device I/O error) syncing WP\\: the WP files written there "
       "are "
       "not yet safe from a power cut\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    MemoryFileSystem fs;
    put_repairable(fs);
    c.plan(fs);
    testing::WpResult r = run_wp(fs, {"check", "--fix"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, c.err);
    // A plain check counts what the disk holds now. The repair must have reported that same
    // number, not the one it would have reached had every write succeeded.
    testing::WpResult on_disk = run_wp(fs, {"check"});
    std::string left = on_disk.lines().back();  // "plovan-wp: check: N problems in 3 WP files"
    // The text before the number, "plovan-wp: check: ", is 18 characters long. The search for "
    // problem" finds the end of the number in the singular and the plural alike.
    std::string count = left.substr(18, left.find(" problem") - 18);
    EXPECT_EQ(r.lines().back(), "plovan-wp: check --fix: stopped before its 6 changes were all made; " +
                                    count + " problems left");
    // The files are searched as one text, because after a stopped repair a line may stand in its
    // old file or in its new one.
    std::string all;
    for (const auto& [name, content] : all_files(fs)) all += content;
    for (const char* call : {"C~W1AW", "C~K1AW", "C~K2AB", "C~K3AB", "C~K4AZ", "C~K5AB"})
      EXPECT_NE(all.find(call), std::string::npos) << call << " lost";
  }
}

TEST(CheckFix, LeavesWhatItCannotRepairAndSaysSo) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", kParms);
  // Neither line offers a repair: the first has no callsign to file it by, and the second lacks a
  // hierarchical address that nothing here supplies. The status is 1 and not 2, as no write
  // failed.
  fs.put("WP\\0W.WP", "junk line\r\nC~K1AW Q~K1BBS O~950601 \r\n");
  auto before = all_files(fs);
  testing::WpResult r = run_wp(fs, {"check", "--fix"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(all_files(fs), before);
  EXPECT_EQ(r.lines().back(), "plovan-wp: check --fix: 0 changes; 2 problems left");
}

TEST(CheckFix, RepairsAShortWpFileFromItsOwnBytes) {
  // A file of a few bytes: its lines must not point into a copy gone.
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", kParms);
  // Common std::string implementations keep a few bytes within the object itself, so moving the
  // object changes their address. A longer text stays in its heap buffer and would not show the
  // difference.
  for (const char* name : {"WP\\0Q.WP", "WP\\0R.WP", "WP\\0S.WP"}) fs.put(name, "\x1a");
  testing::WpResult r = run_wp(fs, {"check", "--fix"});
  for (const char* name : {"WP\\0Q.WP", "WP\\0R.WP", "WP\\0S.WP"}) EXPECT_EQ(fs.content(name), "\x1a\r\n");
  // Each file gains its CR LF, which makes three changes. The byte itself is kept, and two
  // problems a file remain.
  EXPECT_EQ(r.lines().back(), "plovan-wp: check --fix: 3 changes; 6 problems left");
}

TEST(CheckFix, OptionsOnlyWithFix) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", kParms);
  // The last set is refused for --wait beside --dry-run; --fix with --dry-run alone is accepted in
  // the dry run test.
  for (std::vector<std::string> words :
       std::vector<std::vector<std::string>>{{"--dry-run"},
                                             {"--backup", "X"},
                                             {"--no-wait"},
                                             {"--quiet"},
                                             {"--fix", "--dry-run", "--wait", "1"}})
    EXPECT_EQ(run_wp(fs,
                     [&] {
                       // The loop takes each set by value, so the command word can be put in front
                       // of this copy.
                       words.insert(words.begin(), "check");
                       return words;
                     }())
                  .status,
              64);
}

TEST(CheckFix, WaitsForTheLockAndTakesTheOptionsOfARun) {
  struct Case {
    std::vector<std::string> options;
    std::string err;
  } cases[] = {
      {{"--no-wait"}, "plovan-wp: another run holds the WP directory WP\\\n"},
      {{},
       "plovan-wp: waiting for another run to free the WP directory WP\\\n"
       "plovan-wp: another run holds the WP directory WP\\\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.put("PARMS.ZQ", kParms);
    // The missing CR LF is something to repair, so unchanged text after the run proves that
    // nothing was written without the lock.
    fs.put("WP\\0W.WP", "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 N~HIRAM ");
    fs.hold_lock_of("WP\\");
    std::vector<std::string> words{"check", "--fix"};
    words.insert(words.end(), c.options.begin(), c.options.end());
    testing::WpResult r = run_wp(fs, words);
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(fs.content("WP\\0W.WP"), "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 N~HIRAM ")
        << "nothing repaired";
  }
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", kParms);
  // The same damage with the lock free: the repair goes through, and --quiet leaves only the
  // summary on the output.
  fs.put("WP\\0W.WP", "C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 N~HIRAM ");
  testing::WpResult r = run_wp(fs, {"check", "--fix", "--quiet"});
  EXPECT_EQ(r.out, "plovan-wp: check --fix: 1 changes; 0 problems left\n");
  EXPECT_EQ(r.status, 0);
}

}  // namespace
}  // namespace plovan
