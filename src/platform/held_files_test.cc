/*
 * Runs HeldFiles against an in-memory file system, so each test can compare what the job holds
 * with what the disk has. The tests follow one order: put files on the disk, start a job, touch
 * and change copies, end the job, then look at the disk. Some run a second job on the same object
 * to show that nothing carries over.
 */
#include "platform/held_files.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "testing/memory_file_system.h"

namespace plovan {
namespace {

TEST(HeldFiles, HoldsAJobsChangesInMemoryUntilItsEnd) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old\r\n");
  HeldFiles files(fs);
  files.start_job();
  HeldFiles::Held& held = files.touch("WP\\1C.WP");
  files.change(held, "old\r\nnew\r\n");
  // Put after the first touch, so a second read would show up in held.text; the job's end then
  // overwrites it.
  fs.put("WP\\1C.WP", "changed on the disk\r\n");
  // Any case names the one copy, read once.
  EXPECT_EQ(&files.touch("wp\\1c.wp"), &held);
  EXPECT_EQ(held.text, "old\r\nnew\r\n");
  EXPECT_TRUE(files.end_job().all_durable());
  EXPECT_EQ(fs.content("WP\\1C.WP"), "old\r\nnew\r\n");
  // The replacement's temporary must not stay behind beside the file.
  EXPECT_EQ(fs.names(), std::vector<std::string>{"WP\\1C.WP"});

  // The next job holds nothing of this one's, by any name it was given.
  fs.put("WP\\1C.WP", "next job\r\n");
  files.start_job();
  EXPECT_EQ(files.held("wp\\1c.wp"), nullptr);
  EXPECT_EQ(files.touch("WP\\1C.WP").text, "next job\r\n");
  files.end_job();
}

TEST(HeldFiles, MakesAFileTheJobTouchedOnlyAtItsEndAndEvenEmpty) {
  MemoryFileSystem fs;
  // Without the directory the touch would throw, as only a missing file is held as empty.
  fs.add_directory("WP");
  HeldFiles files(fs);
  files.start_job();
  files.touch("WP\\1C.WP");
  EXPECT_FALSE(fs.has("WP\\1C.WP"));
  files.end_job();
  EXPECT_TRUE(fs.has("WP\\1C.WP"));
  EXPECT_EQ(fs.content("WP\\1C.WP"), "");
}

TEST(HeldFiles, WritesNothingForAFileLeftAsItWas) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old\r\n");
  HeldFiles files(fs);
  files.start_job();
  // Equal text returns early from change, so the copy is never marked changed and end_job skips
  // it.
  files.change(files.touch("WP\\1C.WP"), "old\r\n");
  files.end_job();
  EXPECT_EQ(fs.count(MemoryFileSystem::Op::kRename), 0);
  EXPECT_EQ(fs.count(MemoryFileSystem::Op::kSyncDirectory), 0);
}

TEST(HeldFiles, FailsTheTouchWhereTheOpenFails) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old\r\n");
  fs.make_read_only("WP\\1C.WP");
  HeldFiles files(fs);
  files.start_job();
  EXPECT_THROW(files.touch("WP\\1C.WP"), Failure);
  EXPECT_THROW(files.touch("NOWHERE\\1C.WP"), Failure);
  // Both touches threw before a copy was stored, so the end has nothing to write.
  EXPECT_TRUE(files.end_job().all_durable());
}

TEST(HeldFiles, TellsAFileHeldOrOnTheDiskAndAsksTheDiskAgainInTheNextJob) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old\r\n");
  HeldFiles files(fs);
  files.start_job();
  EXPECT_TRUE(files.exists("wp\\1c.wp"));
  EXPECT_FALSE(files.exists("WP\\2C.WP"));
  EXPECT_FALSE(files.exists("WP\\3C.WP"));
  // The miss for 2C is already remembered; exists looks at the held copies first, so the touch
  // outweighs it.
  files.touch("wp\\2c.wp");  // made by the job: there from now on, in any case
  EXPECT_TRUE(files.exists("WP\\2C.WP"));
  EXPECT_TRUE(files.end_job().all_durable());
  fs.put("WP\\3C.WP", "made by a run between the jobs\r\n");
  files.start_job();
  EXPECT_TRUE(files.exists("WP\\3C.WP"));
  EXPECT_TRUE(files.exists("WP\\2C.WP"));
  files.end_job();
}

TEST(HeldFiles, TouchesNoFileOutsideAJob) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old\r\n");
  HeldFiles files(fs);
  EXPECT_THROW(files.touch("WP\\1C.WP"), std::logic_error) << "its changes would never be written";
}

}  // namespace
}  // namespace plovan
