/*
 * Runs jobs through run_wp_job on the memory file system and looks at what reaches the disk.
 * Changes made with add stay in the held copies until the file work ends; then each changed WP
 * file goes to a temporary that is renamed into place. Planned faults show that one failing write
 * leaves its own file old, lets the other file through and ends on the error screen.
 */
#include "wpdb/wp_job.h"

#include <gtest/gtest.h>

#include "platform/stop_signal.h"
#include "shell/error_screen.h"
#include "testing/test_program.h"
#include "wpdb/wp_file.h"

namespace plovan {
namespace {

using Op = MemoryFileSystem::Op;

// Adds a line to WP file |name| of the job.
void add(Program& p, const std::string& name, const std::string& line) {
  WpFile file(p.wp_files, p.ZQWPAG_DIR + name);
  // Counts as one entry per call, which is what the unwritten count adds up. A WP file that does
  // not exist yet starts from an empty text.
  file.write_growing(file.text() + line);
}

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
    // What ended the job comes out of run_wp_job again; it is swallowed here because only the
    // state of the disk is compared.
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
    EXPECT_EQ(t.fs.names(), (std::vector<std::string>{"WP\\1C.WP", "WP\\2C.WP"}));
    // Three adds but two changed files, so two renames: both lines for 1C.WP go out in one write.
    EXPECT_EQ(t.fs.count(Op::kRename), 2);
    // One directory sync covers both renames.
    EXPECT_EQ(t.fs.count(Op::kSyncDirectory), 1);
    EXPECT_TRUE(t.p.unwritten.wp_file.empty());
  }
}

TEST(WpJob, AFailureAtItsEndLeavesThatWpFileOldWritesTheOthersAndShowsIt) {
  struct Case {
    const char* fault;
    void (*plan)(MemoryFileSystem&);  // the first WP file's write fails
    int number;
  } cases[] = {
      {"EIO", [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDeviceIo); }, error::kDeviceIo},
      {"ENOSPC", [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDiskFull); }, error::kDiskFull},
      {"EACCES at the temporary", [](MemoryFileSystem& fs) { fs.fail(Op::kOpen, error::kPermissionDenied); },
       error::kPermissionDenied},
      {"EACCES at the rename", [](MemoryFileSystem& fs) { fs.fail(Op::kRename, error::kPermissionDenied); },
       error::kPermissionDenied},
      {"a short write", [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDiskFull, 1, true); },
       error::kDiskFull},
      {"a lying write", [](MemoryFileSystem& fs) { fs.lie_on_write(); }, error::kDeviceIo},
      {"a failed sync", [](MemoryFileSystem& fs) { fs.fail(Op::kSync, error::kDeviceIo); }, error::kDeviceIo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    testing::TestProgram t;
    t.p.ZQWPAG_DIR = "WP\\";
    t.fs.put("WP\\1C.WP", "old 1C\r\n");
    t.fs.put("WP\\2C.WP", "old 2C\r\n");
    t.p.RUN_MODE = 2;
    std::optional<int> shown = run_to_error_screen(t.p, [&] {
      run_wp_job(t.p, [&](Program& p) {
        begin_file_work(p);
        add(p, "1C.WP", "new\r\n");
        add(p, "1C.WP", "newer\r\n");
        add(p, "2C.WP", "new\r\n");
        // Planned after the adds, so that the fault meets the writing at the job's end. Set
        // earlier, the kOpen fault would already hit the first open of 1C.WP for reading.
        c.plan(t.fs);
      });
    });
    EXPECT_EQ(shown, c.number);
    EXPECT_EQ(t.fs.content("WP\\1C.WP"), "old 1C\r\n");
    // A planned fault fires once, so the write of 2C.WP after it succeeds.
    EXPECT_EQ(t.fs.content("WP\\2C.WP"), "old 2C\r\nnew\r\n");
    EXPECT_EQ(t.fs.names(), (std::vector<std::string>{"WP\\1C.WP", "WP\\2C.WP"})) << "no temporary stays";
    EXPECT_EQ(t.row(23), "*** Tesmar *** ERROR # > " + std::to_string(c.number) + " Message # > WP\\1C.WP");
    // The two adds to 1C.WP; the one to 2C.WP was written and does not count.
    EXPECT_EQ(t.p.unwritten.entries, 2);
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
      // The job has started but not its file work, so nothing holds the lock yet and the temporary
      // has to stay.
      EXPECT_TRUE(t.fs.has(p.ZQWPAG_DIR + "1C.WP.~TMP")) << "left until the file work begins";
      begin_file_work(p);
      EXPECT_FALSE(t.fs.has(p.ZQWPAG_DIR + "1C.WP.~TMP"));
    });
    EXPECT_EQ(t.fs.names(), std::vector<std::string>{t.p.ZQWPAG_DIR + "1C.WP"});
  }
}

}  // namespace
}  // namespace plovan
