/*
 * Runs whole jobs through run_wp_job on a file system in memory and checks what is on the disk,
 * what is reported and what is raised. A job body calls begin_file_work, may change held WP files
 * through add, and then ends normally or by an exception; the writing comes after the body, when
 * run_wp_job ends the file work. Faults are planned on the memory file system, so that an open,
 * write, sync, rename or removal fails at a chosen point. The tests then compare the files left,
 * job_end, the raised Failure and the error screen's row.
 */
#include "wpdb/wp_job.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/stop_signal.h"
#include "shell/error_screen.h"
#include "testing/test_program.h"
#include "wpdb/wp_file.h"

namespace plovan {
namespace {

using Op = MemoryFileSystem::Op;

// Adds a line to WP file |name| of the job.
void add(Program& p, const std::string& name, const std::string& line) {
  // Works on the job's copy, so begin_file_work must have run first. Each call counts one entry
  // for the file, which is where the entries numbers of the fault table come from; a file not on
  // the disk starts out empty.
  WpFile file(p.wp_files, p.ZQWPAG_DIR + name);
  file.replace_as_entry(file.text() + line);
}

// The four endings take different ways through run_wp_job: the normal return, and the handlers for
// Failure, StopRequested and anything else, where BackToMenu lands. Each must leave the same
// result on the disk.
TEST(WpJob, WritesWhatItChangedOnceHoweverTheJobEnds) {
  struct Case {
    const char* ending;
    void (*end)();
  } cases[] = {
      {"as it should", [] {}},
      {"by a failure", [] { throw Failure{error::kBadFileName}; }},
      {"by a stop signal", [] { throw StopRequested{15}; }},
      {"by a quit at the pause prompt", [] { throw BackToMenu{}; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ending);
    testing::TestProgram t;
    t.p.ZQWPAG_DIR = "WP\\";
    t.fs.put("WP\\1C.WP", "old\r\n");
    t.fs.put("WP\\1C.WP.~TMP", "left by a killed run");
    try {
      run_wp_job(t.p, [&](Program& p) {
        begin_file_work(p);
        add(p, "1C.WP", "new\r\n");
        add(p, "1C.WP", "newer\r\n");
        add(p, "2C.WP", "made\r\n");
        EXPECT_EQ(t.fs.content("WP\\1C.WP"), "old\r\n") << "nothing written before the end";
        c.end();
      });
    } catch (const Failure&) {
    } catch (const StopRequested&) {
    } catch (const BackToMenu&) {
    }
    EXPECT_EQ(t.fs.content("WP\\1C.WP"), "old\r\nnew\r\nnewer\r\n");
    EXPECT_EQ(t.fs.content("WP\\2C.WP"), "made\r\n");
    // The leftover temporary is gone as well. The extra parentheses keep the macro from splitting
    // its arguments at the comma in the braces.
    EXPECT_EQ(t.fs.names(), (std::vector<std::string>{"WP\\1C.WP", "WP\\2C.WP"}));
    // Three changes but two files: both changes to 1C.WP reach the disk with one rename, and a
    // single directory sync covers the two files.
    EXPECT_EQ(t.fs.count(Op::kRename), 2);
    EXPECT_EQ(t.fs.count(Op::kSyncDirectory), 1);
    EXPECT_TRUE(t.p.job_end.all_durable());
  }
}

// The fault table of a job's end: every WP file that stays as it was is
// named with the failure's number, file and call; the others are written;
// a failed sync of the directory is told as such and costs no entry.
TEST(WpJob, NamesEveryFileItsEndCouldNotWriteAndTheDirectoryItCouldNotSync) {
  struct Unwritten {
    std::string wp_file;
    int number;
    // The temporary for a failed open, write or sync, the WP file itself for a failed rename.
    std::string file;  // the one the failure names
    Call call;
    // The changes lost with the file: 1C.WP gets two from the job body, 2C.WP and 3C.WP one each.
    std::int64_t entries;
    std::string left = {};  // its temporary, when it could not be removed
  };
  struct Case {
    const char* fault;
    void (*plan)(MemoryFileSystem&);  // from the first write of the job's end on
    std::vector<Unwritten> unwritten;
    int unsynced = 0;  // the error number of the directory's failed sync, or 0
  } cases[] = {
      {"EIO at the write",
       [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDeviceIo); },
       {{"WP\\1C.WP", error::kDeviceIo, "WP\\1C.WP.~TMP", Call::kWrite, 2}}},
      {"ENOSPC at the write",
       [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDiskFull); },
       {{"WP\\1C.WP", error::kDiskFull, "WP\\1C.WP.~TMP", Call::kWrite, 2}}},
      {"a short write",
       [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDiskFull, 1, true); },
       {{"WP\\1C.WP", error::kDiskFull, "WP\\1C.WP.~TMP", Call::kWrite, 2}}},
      {"a lying write",
       [](MemoryFileSystem& fs) { fs.lie_on_write(); },
       {{"WP\\1C.WP", error::kDeviceIo, "WP\\1C.WP.~TMP", Call::kWrite, 2}}},
      {"EIO at the temporary's open",
       [](MemoryFileSystem& fs) { fs.fail(Op::kOpen, error::kDeviceIo); },
       {{"WP\\1C.WP", error::kDeviceIo, "WP\\1C.WP.~TMP", Call::kOpen, 2}}},
      {"ENOSPC at the temporary's open",
       [](MemoryFileSystem& fs) { fs.fail(Op::kOpen, error::kDiskFull); },
       {{"WP\\1C.WP", error::kDiskFull, "WP\\1C.WP.~TMP", Call::kOpen, 2}}},
      {"EIO at the sync",
       [](MemoryFileSystem& fs) { fs.fail(Op::kSync, error::kDeviceIo); },
       {{"WP\\1C.WP", error::kDeviceIo, "WP\\1C.WP.~TMP", Call::kSync, 2}}},
      {"ENOSPC at the sync",
       [](MemoryFileSystem& fs) { fs.fail(Op::kSync, error::kDiskFull); },
       {{"WP\\1C.WP", error::kDiskFull, "WP\\1C.WP.~TMP", Call::kSync, 2}}},
      {"EIO at the rename",
       [](MemoryFileSystem& fs) { fs.fail(Op::kRename, error::kDeviceIo); },
       {{"WP\\1C.WP", error::kDeviceIo, "WP\\1C.WP", Call::kRename, 2}}},
      {"EACCES at the rename",
       [](MemoryFileSystem& fs) { fs.fail(Op::kRename, error::kPermissionDenied); },
       {{"WP\\1C.WP", error::kPermissionDenied, "WP\\1C.WP", Call::kRename, 2}}},
      {"two files at once, one of them new",
       [](MemoryFileSystem& fs) {
         fs.fail(Op::kWrite, error::kDiskFull, 1);
         // There is one write for each file, in the order 1C.WP, 2C.WP, 3C.WP, so the third
         // belongs to 3C.WP; 2C.WP between them must still be written.
         fs.fail(Op::kWrite, error::kDeviceIo, 3);
       },
       {{"WP\\1C.WP", error::kDiskFull, "WP\\1C.WP.~TMP", Call::kWrite, 2},
        {"WP\\3C.WP", error::kDeviceIo, "WP\\3C.WP.~TMP", Call::kWrite, 1}}},
      {"every file",
       [](MemoryFileSystem& fs) {
         for (int nth = 1; nth <= 3; ++nth) fs.fail(Op::kSync, error::kDeviceIo, nth);
       },
       {{"WP\\1C.WP", error::kDeviceIo, "WP\\1C.WP.~TMP", Call::kSync, 2},
        {"WP\\2C.WP", error::kDeviceIo, "WP\\2C.WP.~TMP", Call::kSync, 1},
        {"WP\\3C.WP", error::kDeviceIo, "WP\\3C.WP.~TMP", Call::kSync, 1}}},
      {"ENOSPC at the write, and EIO at each removal of the temporary",
       [](MemoryFileSystem& fs) {
         fs.fail(Op::kWrite, error::kDiskFull);
         // With both of these removals failing the temporary stays on the disk, so the report has
         // to name it as left.
         fs.fail(Op::kRemove, error::kDeviceIo, 1);
         fs.fail(Op::kRemove, error::kDeviceIo, 2);
       },
       {{"WP\\1C.WP", error::kDiskFull, "WP\\1C.WP.~TMP", Call::kWrite, 2, "WP\\1C.WP.~TMP"}}},
      {"EIO at the directory's sync",
       [](MemoryFileSystem& fs) { fs.fail(Op::kSyncDirectory, error::kDeviceIo); },
       {},
       error::kDeviceIo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    testing::TestProgram t;
    t.p.ZQWPAG_DIR = "WP\\";
    t.fs.put("WP\\1C.WP", "old 1C\r\n");
    t.fs.put("WP\\2C.WP", "old 2C\r\n");
    // Starts at a value other than 0, so that the reset checked at the end of the loop can be
    // seen.
    t.p.RUN_MODE = 2;
    std::optional<Failure> raised;
    try {
      run_wp_job(t.p, [&](Program& p) {
        begin_file_work(p);
        add(p, "1C.WP", "new\r\n");
        add(p, "1C.WP", "newer\r\n");
        add(p, "2C.WP", "new\r\n");
        add(p, "3C.WP", "new\r\n");
        // The plan is set last in the body, so that the faults strike the writing that follows and
        // not begin_file_work or the reading of the files.
        c.plan(t.fs);
      });
    } catch (const Failure& f) {
      raised = f;
      show_error_screen(t.p, f.number);
    }
    ASSERT_TRUE(raised.has_value()) << "a failure is never success";
    const HeldFiles::EndReport& end = t.p.job_end;
    // Ends the test on a mismatch, because the loop below indexes both lists with one counter.
    ASSERT_EQ(end.unwritten.size(), c.unwritten.size());
    for (std::size_t i = 0; i < c.unwritten.size(); ++i) {
      const Unwritten& want = c.unwritten[i];
      EXPECT_EQ(end.unwritten[i].name, want.wp_file);
      EXPECT_EQ(end.unwritten[i].failure.number, want.number) << want.wp_file;
      EXPECT_EQ(end.unwritten[i].failure.file, want.file);
      EXPECT_EQ(end.unwritten[i].failure.call, want.call) << want.wp_file;
      EXPECT_EQ(end.unwritten[i].entries, want.entries) << want.wp_file;
      EXPECT_EQ(end.unwritten[i].left_temporary, want.left) << want.wp_file;
    }
    auto unwritten = [&](const std::string& name) {
      for (const Unwritten& u : c.unwritten)
        if (u.wp_file == name) return true;
      return false;
    };
    // Each file is the old one or the new one, and no temporary stays
    // without a word.
    EXPECT_EQ(t.fs.content("WP\\1C.WP"),
              unwritten("WP\\1C.WP") ? "old 1C\r\n" : "old 1C\r\nnew\r\nnewer\r\n");
    EXPECT_EQ(t.fs.content("WP\\2C.WP"), unwritten("WP\\2C.WP") ? "old 2C\r\n" : "old 2C\r\nnew\r\n");
    // 3C.WP was not there before the job, so when it cannot be written no file of that name may
    // appear.
    EXPECT_EQ(t.fs.has("WP\\3C.WP"), !unwritten("WP\\3C.WP"));
    for (const std::string& name : t.fs.names()) {
      bool told = false;
      for (const Unwritten& u : c.unwritten) told = told || u.left == name;
      // A temporary may stay just when the report names it as left; other names pass by the first
      // half of the condition.
      EXPECT_TRUE(!is_temporary_name(name) || told) << name;
    }
    // The screen names the WP file even where the Failure's own file is its temporary. With no
    // file unwritten it names the directory whose sync failed.
    std::string named = c.unwritten.empty() ? "WP\\" : c.unwritten.front().wp_file;
    int number = c.unwritten.empty() ? c.unsynced : c.unwritten.front().number;
    EXPECT_EQ(raised->number, number);
    if (c.unsynced != 0) {
      ASSERT_EQ(end.unsynced.size(), 1u);
      EXPECT_EQ(end.unsynced.front().number, c.unsynced);
      EXPECT_EQ(end.unsynced.front().file, "WP\\");
      EXPECT_EQ(end.unsynced.front().call, Call::kSync);
    } else {
      EXPECT_TRUE(end.unsynced.empty());
    }
    EXPECT_EQ(t.row(23), "*** Tesmar *** ERROR # > " + std::to_string(number) + " Message # > " + named);
    EXPECT_EQ(t.p.RUN_MODE, 0);
  }
}

TEST(WpJob, RemovesTheTemporariesAKilledJobLeftBeforeItReadsAWpFile) {
  // The WP directory is a plain prefix: "C:\ZQ\WP" puts C:\ZQ\WP1C.WP in C:\ZQ.
  for (const char* dir : {"WP\\", "C:\\ZQ\\WP"}) {
    SCOPED_TRACE(dir);
    testing::TestProgram t;
    t.p.ZQWPAG_DIR = dir;
    t.fs.put(t.p.ZQWPAG_DIR + "1C.WP", "old\r\n");
    t.fs.put(t.p.ZQWPAG_DIR + "1C.WP.~TMP", "left by a killed run");
    run_wp_job(t.p, [&](Program& p) {
      // run_wp_job does not clear the directory by itself; that comes with begin_file_work, once
      // the lock is held.
      EXPECT_TRUE(t.fs.has(p.ZQWPAG_DIR + "1C.WP.~TMP")) << "left until the file work begins";
      begin_file_work(p);
      EXPECT_FALSE(t.fs.has(p.ZQWPAG_DIR + "1C.WP.~TMP"));
    });
    EXPECT_EQ(t.fs.names(), std::vector<std::string>{t.p.ZQWPAG_DIR + "1C.WP"});
  }
}

TEST(WpJob, NamesAKilledRunsTemporaryItCouldNotRemoveOnTheErrorScreen) {
  testing::TestProgram t;
  t.p.ZQWPAG_DIR = "WP\\";
  t.fs.put("WP\\1C.WP", "old 1C\r\n");
  t.fs.put("WP\\2C.WP.~TMP", "left by a killed run");
  t.fs.fail(Op::kRemove, error::kDeviceIo, 1);
  t.fs.fail(Op::kRemove, error::kDeviceIo, 2);
  try {
    run_wp_job(t.p, [&](Program& p) {
      // The failed removal raises out of here before start_job, so add is not reached and 1C.WP
      // keeps its text. The lock is already held by then, and run_wp_job releases it through
      // end_file_work before raising the Failure again.
      begin_file_work(p);
      add(p, "1C.WP", "new\r\n");
    });
    ADD_FAILURE() << "a failure is never success";
  } catch (const Failure& f) {
    EXPECT_EQ(f.call, Call::kRemove);
    show_error_screen(t.p, f);
  }
  EXPECT_EQ(t.fs.content("WP\\1C.WP"), "old 1C\r\n");
  // The error screen keeps its one line.
  EXPECT_EQ(t.row(23), "*** Tesmar *** ERROR # > 57 Message # > WP\\2C.WP.~TMP");
}

TEST(WpJob, WritesAWpFileWhoseTemporarysNameIsTakenByADirectory) {
  testing::TestProgram t;
  t.p.ZQWPAG_DIR = "WP\\";
  t.fs.put("WP\\0B.WP", "old\r\n");
  t.fs.add_directory("WP\\0B.WP.~TMP");
  // The second run starts from what the first left on the disk, at the temporary's name too.
  for (int run = 1; run <= 2; ++run) {
    run_wp_job(t.p, [&](Program& p) {
      begin_file_work(p);
      add(p, "0B.WP", "run " + std::to_string(run) + "\r\n");
    });
  }
  EXPECT_EQ(t.fs.content("WP\\0B.WP"), "old\r\nrun 1\r\nrun 2\r\n");
  EXPECT_EQ(t.fs.names(), std::vector<std::string>{"WP\\0B.WP"});
  // run_wp_job clears job_end at its start, so this speaks of the second run alone.
  EXPECT_TRUE(t.p.job_end.all_durable());
}

}  // namespace
}  // namespace plovan
