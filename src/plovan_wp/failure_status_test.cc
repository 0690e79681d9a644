// plovan-wp never reports a failure as success: a WP directory that cannot
// be used stops a command before its job, and an entry that could not be
// written is counted as failed, named on standard error, and ends the run
// with status 1.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/failure.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

// The two callsigns end in Y and F and so belong to different files, WP\0Y.WP and WP\0F.WP. A
// fault in one file can then fail one entry while the other is still filed.
const char* const kUpdates =
    "On 111120 KR8ZY/U @ KR8ZY.#NEOH.OH.USA.NOAM zip 44101 John ?\r\n"
    "On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\r\n";

// Crosses the two faults of the directory with the commands: all eight meet a missing directory,
// and the four that write also meet a read-only one.
TEST(WpDirectory, ThatCannotBeUsedStopsEveryCommandBeforeItsJob) {
  const std::vector<std::vector<std::string>> commands = {
      {"run", "U"}, {"import-updates", "UPDATE.TXT"}, {"stats"}, {"check"}, {"check", "--fix"}, {"find"},
      {"export"},   {"purge", "--before", "990101"},
  };
  struct Case {
    bool missing;  // else read-only, for the commands that write
    const char* err;
  } cases[] = {
      {true,
       "plovan-wp: the WP directory WP\\ does not exist (;ZQWPAG_DIR = WP\\ in PARMS.ZQ, error 76 (path not "
       "found))\n"},
      {false,
       "plovan-wp: the WP directory WP\\ cannot be written (;ZQWPAG_DIR = WP\\ in PARMS.ZQ, error 70 "
       "(permission denied))\n"},
  };
  for (const Case& c : cases) {
    for (const std::vector<std::string>& words : commands) {
      // The check command writes only with --fix. Export counts as a reader here, since it is run
      // without a file or a state to write.
      bool writes = words[0] == "run" || words[0] == "import-updates" || words[0] == "purge" ||
                    (words.size() > 1 && words[1] == "--fix");
      if (!c.missing && !writes) continue;
      SCOPED_TRACE(words[0] + (words.size() > 1 ? " " + words[1] : ""));
      MemoryFileSystem fs;
      fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\nUSER_FILE = USER.ZQ\r\n");
      fs.put("USER.ZQ", testing::demo_station_file("USER.ZQ"));
      fs.put("UPDATE.TXT", kUpdates);
      if (!c.missing) {
        fs.add_directory("WP");
        fs.make_directory_read_only("WP");
      }
      std::vector<std::string> before = fs.names();
      testing::WpResult r = run_wp(fs, words);
      EXPECT_EQ(r.status, 1);
      EXPECT_EQ(r.err, c.err);
      EXPECT_EQ(r.out, "");
      // A command stopped this early must leave no new file behind, such as a temporary, and take
      // none away.
      EXPECT_EQ(fs.names(), before);
    }
  }
}

// The totals must add up: of 2 updates taken, 1 is added and 1 failed. A failed entry does not
// stop the ones after it, and each gets its own line on standard error, so the run with two
// entries for WP\0Z.WP names both.
TEST(FailedEntries, AreCountedNamedOnStandardErrorAndEndTheRunWithStatus1) {
  struct Case {
    std::vector<std::string> words;
    std::string summary;
    std::string err;
  } cases[] = {
      {{"import-updates", "UPDATE.TXT"},
       "plovan-wp: import-updates UPDATE.TXT: 2 taken, 1 added, 0 replaced, 0 unchanged, 0 rejected, 1 "
       "failed, 0 "
       "passed over",
       "plovan-wp: C~KR8ZY not written: error 70 (permission denied) opening WP\\0Y.WP\n"},
      {{"run", "U"},
       "plovan-wp: run U USER.ZQ: 4 added, 0 replaced, 0 unchanged, 5 rejected, 2 failed",
       "plovan-wp: C~KA1XYZ not written: error 70 (permission denied) opening WP\\0Z.WP\n"
       "plovan-wp: C~W2XYZ not written: error 70 (permission denied) opening WP\\0Z.WP\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.words[0]);
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    fs.put("UPDATE.TXT", kUpdates);
    // Only this one file is read-only. The directory stays writable, so the command gets past its
    // check of the directory and meets the error at the entries.
    fs.put(c.words[0] == "run" ? "WP\\0Z.WP" : "WP\\0Y.WP", "");
    fs.make_read_only(c.words[0] == "run" ? "WP\\0Z.WP" : "WP\\0Y.WP");
    testing::WpResult r = run_wp(fs, c.words);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.lines().back(), c.summary);
    EXPECT_EQ(r.err, c.err);
  }
}

TEST(FailedEntries, AFailingSyncOfTheWpDirectoryIsToldAsSuchAndCostsNoEntry) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", kUpdates);
  // The files themselves are written and only the sync of their directory fails. Both entries
  // therefore count as added and the summary shows no failed count, yet the status is still 1
  // because the entries might not outlast a power cut.
  fs.fail(MemoryFileSystem::Op::kSyncDirectory, error::kPermissionDenied);
  testing::WpResult r = run_wp(fs, {"import-updates", "UPDATE.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(
      r.err,
      "plovan-wp: error 70 (permission denied) syncing WP\\: the WP files written there are not yet safe "
      "from a power cut\n");
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: import-updates UPDATE.TXT: 2 taken, 2 added, 0 replaced, 0 unchanged, 0 rejected, 0 "
            "passed over");
}

TEST(FailedEntries, ATemporaryThatCannotBeRemovedIsNamedOnStandardError) {
  struct Case {
    const char* where;
    bool killed_runs;  // left by a killed run, or the run's own at its end
    std::string err;
  } cases[] = {
      {"a killed run's", true, "plovan-wp: error 57 (device I/O error) removing WP\\0Q.WP.~TMP\n"},
      {"the run's own", false,
       "plovan-wp: error 61 (disk full) writing WP\\0F.WP.~TMP: WP\\0F.WP stays as it was, 1 of the run's "
       "entries did not reach the disk; its temporary WP\\0F.WP.~TMP could not be removed\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.where);
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    fs.put("UPDATE.TXT", kUpdates);
    if (c.killed_runs) {
      // Neither update belongs in WP\0Q.WP, so a message with this name can only come from
      // clearing away what was left there before the run. That alone is enough for status 1.
      fs.put("WP\\0Q.WP.~TMP", "");
    } else {
      // The full disk hits the temporary of WP\0F.WP, where N4ZKF belongs, which is the 1 entry
      // the message counts as lost. The message must tell both troubles at once: the file that
      // stays as it was and the temporary still lying there.
      fs.fail(MemoryFileSystem::Op::kWrite, error::kDiskFull);
    }
    fs.fail(MemoryFileSystem::Op::kRemove, error::kDeviceIo, 1);
    fs.fail(MemoryFileSystem::Op::kRemove, error::kDeviceIo, 2);
    testing::WpResult r = run_wp(fs, {"import-updates", "UPDATE.TXT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, c.err);
  }
}

}  // namespace
}  // namespace plovan
