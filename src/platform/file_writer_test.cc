/*
 * Checks how a job's replacements pass through one kept temporary that trades names with the
 * target, and what happens when a step of that fails or is not available. Job plants two WP files
 * and starts a fast job, so its tests begin with three names. Operation counts tell swapping from
 * renaming, and name counts show whether a temporary is left.
 */
#include "platform/file_writer.h"

#include <gtest/gtest.h>

#include "testing/memory_file_system.h"

namespace plovan {
namespace {

using Op = MemoryFileSystem::Op;

const std::string kKept = FileWriter::kept_name("WP\\");

struct Job {
  Job() {
    fs.put("WP\\1C.WP", "old 1C\r\n");
    fs.put("WP\\2C.WP", "old 2C\r\n");
    writer.start_job("WP\\");
  }
  // Declared before writer, which holds a reference to it; both exist before the constructor's
  // body plants the files.
  MemoryFileSystem fs;
  FileWriter writer{fs, true};
};

TEST(FileWriter, ReplacesThroughOneTemporaryKeptForTheJobAndRemovesItAtTheEnd) {
  Job j;
  EXPECT_TRUE(j.fs.has(kKept)) << "made when the job starts";
  j.writer.replace("WP\\1C.WP", "new 1C\r\n");
  j.writer.replace("WP\\2C.WP", "new 2C, longer\r\n");
  // By now the kept temporary holds the 8 bytes of "old 2C" and its line end, so writing these 4
  // bytes must also cut the file, or the old tail would reach 1C.WP.
  j.writer.replace("WP\\1C.WP", "1C\r\n");
  EXPECT_EQ(j.fs.content("WP\\1C.WP"), "1C\r\n");
  EXPECT_EQ(j.fs.content("WP\\2C.WP"), "new 2C, longer\r\n");
  EXPECT_EQ(j.fs.count(Op::kExchange), 3);
  EXPECT_EQ(j.fs.count(Op::kRename), 0);
  // Each swap is durable before the old bytes are written over.
  EXPECT_EQ(j.fs.count(Op::kSyncDirectory), 3);
  EXPECT_EQ(j.fs.count(Op::kSync), 3);
  EXPECT_EQ(j.fs.names().size(), 3u);
  j.writer.end_job();
  EXPECT_FALSE(j.fs.has(kKept));
  EXPECT_EQ(j.fs.names().size(), 2u);
}

TEST(FileWriter, LeavesTheOldFileWholeWhenAReplacementFails) {
  struct Case {
    const char* what;
    Op op;
    int times;
    bool short_write, lie;
  } cases[] = {{"a failing write", Op::kWrite, 1, false, false},
               {"a short write", Op::kWrite, 1, true, false},
               // An overwrite of bytes the kept temporary holds needs no new
               // room: a write can lie only beyond them.
               {"a lying write beyond the kept bytes", Op::kWrite, 1, false, true},
               {"a failing sync", Op::kSync, 1, false, false},
               {"a failing swap", Op::kExchange, 1, false, false},
               {"a failing open of the kept temporary and of a new one", Op::kOpen, 2, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Job j;
    // This swap leaves the 8 old bytes of 2C.WP in the kept temporary. The 36 bytes written next
    // reach beyond them, which the lying write needs in order to show.
    j.writer.replace("WP\\2C.WP", "new 2C, a longer line than before\r\n");
    if (c.lie) {
      j.fs.lie_on_write();
    } else {
      // The open row needs two failures: when the kept temporary does not open, open_kept makes a
      // new one, and that open must fail as well for the replacement to fail.
      for (int i = 1; i <= c.times; ++i) j.fs.fail(c.op, 61, i, c.short_write);
    }
    EXPECT_THROW(j.writer.replace("WP\\1C.WP", "new 1C, longer than the kept bytes\r\n"), Failure);
    EXPECT_EQ(j.fs.content("WP\\1C.WP"), "old 1C\r\n");
    // The run goes on: the next replacement works.
    j.writer.replace("WP\\1C.WP", "newer 1C\r\n");
    EXPECT_EQ(j.fs.content("WP\\1C.WP"), "newer 1C\r\n");
    EXPECT_EQ(j.fs.content("WP\\2C.WP"), "new 2C, a longer line than before\r\n");
    j.writer.end_job();
    EXPECT_EQ(j.fs.names().size(), 2u) << "no temporary file is left";
  }
}

TEST(FileWriter, NeverWritesOverOldBytesWhoseSwapIsNotDurable) {
  Job j;
  j.fs.fail(Op::kSyncDirectory, 61);
  j.writer.replace("WP\\1C.WP", "new 1C\r\n");
  EXPECT_EQ(j.fs.content("WP\\1C.WP"), "new 1C\r\n") << "the swap stands";
  EXPECT_FALSE(j.fs.has(kKept)) << "its old bytes are given up";
  // The kept name was given up, so this replacement makes a new temporary and swaps it in; the old
  // bytes of 1C.WP are not reused.
  j.writer.replace("WP\\2C.WP", "new 2C\r\n");
  EXPECT_EQ(j.fs.content("WP\\2C.WP"), "new 2C\r\n");
  EXPECT_EQ(j.fs.content("WP\\1C.WP"), "new 1C\r\n");
}

TEST(FileWriter, RenamesWhereTheFileSystemCannotSwapNames) {
  Job j;
  // The first replacement finds that exchange gives false, removes the kept temporary and falls
  // back to replace_file; the second goes there directly. Hence two renames, and two names even
  // before end_job.
  j.fs.without_exchange();
  j.writer.replace("WP\\1C.WP", "new 1C\r\n");
  j.writer.replace("WP\\2C.WP", "new 2C\r\n");
  EXPECT_EQ(j.fs.content("WP\\1C.WP"), "new 1C\r\n");
  EXPECT_EQ(j.fs.content("WP\\2C.WP"), "new 2C\r\n");
  EXPECT_EQ(j.fs.count(Op::kRename), 2);
  EXPECT_EQ(j.fs.names().size(), 2u);
}

TEST(FileWriter, WritesNothingInPlaceInADirectoryThatTakesNoNewFile) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old 1C\r\n");
  // Hits the open inside start_job, which swallows the failure and only turns in-place writing
  // off; end_job turns it on again.
  fs.fail(Op::kOpen, 70);
  FileWriter writer(fs, true);
  writer.start_job("WP\\");
  EXPECT_FALSE(writer.in_place());
  writer.end_job();
  EXPECT_TRUE(writer.in_place());
}

TEST(FileWriter, TheKeptTemporaryIsATemporaryAndNeverAWpFile) {
  EXPECT_TRUE(is_temporary_name(kKept));
  EXPECT_TRUE(is_temporary_name("wp\\kept.~tmp"));
  EXPECT_FALSE(is_temporary_name("WP\\1C.WP"));
  EXPECT_NE(kKept.substr(kKept.size() - 3), ".WP");
}

}  // namespace
}  // namespace plovan
