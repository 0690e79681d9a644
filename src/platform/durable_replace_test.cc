/*
 * Checks durable replacement at each step where it can fail, on an in-memory file system. A test
 * puts the old content, plans faults by operation and by which call of it fails, runs the
 * replacement, then looks at the content, the names left and the number of calls made. The first
 * tests replace one file, the Replacement test drives the steps by hand, and those built on Three
 * replace a list of files whose failures must stay apart.
 */
#include "platform/durable_replace.h"

#include <gtest/gtest.h>

#include "testing/memory_file_system.h"

namespace plovan {
namespace {

using Op = MemoryFileSystem::Op;

// A fault planned at one call of the replacement.
struct Fault {
  const char* what;
  Op op;
  int number;
  bool short_write = false;
};

// The steps up to the rename, all of which must leave the old file. A failing directory sync or
// removal ends differently and has tests of its own below.
constexpr Fault kFaults[] = {
    {"EIO at the open", Op::kOpen, error::kDeviceIo},
    {"ENOSPC at the open", Op::kOpen, error::kDiskFull},
    {"EIO at the write", Op::kWrite, error::kDeviceIo},
    {"ENOSPC at the write", Op::kWrite, error::kDiskFull},
    {"ENOSPC after half the write", Op::kWrite, error::kDiskFull, true},
    {"EIO at the sync", Op::kSync, error::kDeviceIo},
    {"ENOSPC at the sync", Op::kSync, error::kDiskFull},
    {"EIO at the rename", Op::kRename, error::kDeviceIo},
    {"ENOSPC at the rename", Op::kRename, error::kDiskFull},
};

TEST(ReplaceFile, LeavesTheOldFileWholeAndNoTemporaryAtEachFailingCall) {
  for (const Fault& c : kFaults) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.put("WP\\1C.WP", "old line\r\n");
    fs.fail(c.op, c.number, 1, c.short_write);
    try {
      replace_file(fs, "WP\\1C.WP", "old line\r\nnew line\r\n");
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, c.number);
    }
    EXPECT_EQ(fs.content("WP\\1C.WP"), "old line\r\n");
    // After a failed open there is no temporary to remove; after the later faults
    // Replacement::failed has removed it before the error reaches the caller.
    EXPECT_EQ(fs.names(), std::vector<std::string>{"WP\\1C.WP"});
  }
}

TEST(ReplaceFile, NeverPutsInPlaceAWriteThatStoredLessThanItReported) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old");
  // The write raises nothing here, so only put_in_place can notice: it compares the stored length
  // with the 11 bytes appended and raises the device error itself.
  fs.lie_on_write();
  try {
    replace_file(fs, "WP\\1C.WP", "new content");
    ADD_FAILURE() << "no failure";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, error::kDeviceIo);
  }
  EXPECT_EQ(fs.content("WP\\1C.WP"), "old");
  EXPECT_EQ(fs.names(), std::vector<std::string>{"WP\\1C.WP"});
}

TEST(ReplaceFile, SyncsTheContentBeforeTheRenameAndTheDirectoryAfterIt) {
  for (Op failing : {Op::kRename, Op::kSyncDirectory}) {
    MemoryFileSystem fs;
    fs.put("WP\\1C.WP", "old");
    fs.fail(failing, error::kDeviceIo);
    EXPECT_THROW(replace_file(fs, "WP\\1C.WP", "new"), Failure);
    // The one sync has happened even when the rename fails, which shows that the content is synced
    // first.
    EXPECT_EQ(fs.count(Op::kSync), 1);
    // A failed directory sync comes after the rename: the new content is in
    // place, only its durability is in doubt, and the failure says so.
    EXPECT_EQ(fs.content("WP\\1C.WP"), failing == Op::kRename ? "old" : "new");
    // A failed rename leaves put_in_place by exception, so commit never reaches the directory.
    EXPECT_EQ(fs.count(Op::kSyncDirectory), failing == Op::kRename ? 0 : 1);
  }
}

TEST(ReplaceFile, RemovesATemporaryLeftAtItsNameFirst) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old");
  // The first attempt to create finds this name taken; the constructor removes the file and
  // creates it again under the same name, so no numbered name is needed.
  fs.put(temporary_name("WP\\1C.WP"), "left by a killed run");
  replace_file(fs, "WP\\1C.WP", "new");
  EXPECT_EQ(fs.content("WP\\1C.WP"), "new");
  EXPECT_EQ(fs.names(), std::vector<std::string>{"WP\\1C.WP"});
}

TEST(ReplaceFile, TakesTheNextFreeTemporaryNameWhenADirectoryStandsAtIt) {
  struct Case {
    int directories;  // at NAME.~TMP, NAME.1.~TMP, ...
    bool written;
  } cases[] = {{1, true}, {3, true}, {10, false}};
  // With three directories the names without a number, with 1 and with 2 are taken, and the
  // temporary becomes "WP\1C.WP.3.~TMP". Ten directories use up the numbers 0 to 9, and the
  // constructor gives up before anything is written.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.directories);
    MemoryFileSystem fs;
    fs.put("WP\\1C.WP", "old");
    for (int n = 0; n < c.directories; ++n)
      fs.add_directory(n == 0 ? "WP\\1C.WP.~TMP" : "WP\\1C.WP." + std::to_string(n) + ".~TMP");
    if (c.written) {
      replace_file(fs, "WP\\1C.WP", "new");
      EXPECT_EQ(fs.content("WP\\1C.WP"), "new");
    } else {
      try {
        replace_file(fs, "WP\\1C.WP", "new");
        ADD_FAILURE() << "no failure";
      } catch (const Failure& f) {
        EXPECT_EQ(f.number, error::kFileExists);
      }
      EXPECT_EQ(fs.content("WP\\1C.WP"), "old");
    }
    EXPECT_EQ(fs.names(), std::vector<std::string>{"WP\\1C.WP"}) << "no temporary stays";
    // The directories are still there: a blocked name is passed over, not cleared.
    EXPECT_EQ(fs.others_beside("WP\\1C.WP").size(), static_cast<std::size_t>(c.directories));
  }
}

// One failing removal is made good by the second try, and the caller sees the original error. When
// both tries fail, the removal's error is thrown from within the handler and takes the place of
// the original, so the caller learns which temporary is left.
TEST(ReplaceFile, TriesOnceMoreToRemoveTheTemporaryAndNamesOneThatStays) {
  struct Case {
    Op op;  // the call that fails first
    int failing_removes;
    bool left;
  } cases[] = {{Op::kWrite, 1, false}, {Op::kWrite, 2, true}, {Op::kSync, 2, true}, {Op::kRename, 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    MemoryFileSystem fs;
    fs.put("WP\\1C.WP", "old");
    fs.fail(c.op, error::kDiskFull);
    // Plans the first removal to fail, or the first and the second.
    for (int i = 1; i <= c.failing_removes; ++i) fs.fail(Op::kRemove, error::kDeviceIo, i);
    try {
      replace_file(fs, "WP\\1C.WP", "new");
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      // A temporary that stays is told by the failure of its removal.
      EXPECT_EQ(f.number, c.left ? error::kDeviceIo : error::kDiskFull);
      EXPECT_EQ(f.call, c.left               ? Call::kRemove
                        : c.op == Op::kWrite ? Call::kWrite
                        : c.op == Op::kSync  ? Call::kSync
                                             : Call::kRename);
      EXPECT_EQ(f.file, c.left || c.op != Op::kRename ? temporary_name("WP\\1C.WP") : "WP\\1C.WP");
    }
    EXPECT_EQ(fs.content("WP\\1C.WP"), "old");
    EXPECT_EQ(fs.has(temporary_name("WP\\1C.WP")), c.left);
  }
}

// The file is found in another case, and the rename must land on that entry: a second one spelled
// in upper case would leave two files for one DOS name.
TEST(ReplaceFile, WritesTheNewContentAndKeepsTheNamesCase) {
  MemoryFileSystem fs;
  fs.put("wp\\1c.wp", "old");
  replace_file(fs, "WP\\1C.WP", "new");
  EXPECT_EQ(fs.content("WP\\1C.WP"), "new");
  ASSERT_EQ(fs.names().size(), 1u);
  EXPECT_EQ(fs.names()[0], "wp\\1c.wp");
}

TEST(ReplaceFile, TemporaryNamesNeverLookLikeAWpFile) {
  std::string tmp = temporary_name("C:\\ZQ\\WP\\1C.WP");
  // The name ends in ".~TMP", so its last three characters are "TMP". The numbered form must be
  // recognised as a temporary too.
  EXPECT_NE(tmp.substr(tmp.size() - 3), ".WP");
  EXPECT_TRUE(is_temporary_name("C:\\ZQ\\WP\\1C.WP.3.~TMP"));
}

TEST(Replacement, WrittenInPiecesIsPutInPlaceWholeOrNotAtAll) {
  MemoryFileSystem fs;
  fs.put("WPREPLY.TXT", "old\r\n");
  {
    // This one is never committed: leaving the block runs the destructor, which removes the
    // temporary.
    Replacement r(fs, "WPREPLY.TXT");
    r.append("old\r\n");
    r.append("more\r\n");
    // Appending touches only the temporary, so readers see the old content until the rename.
    EXPECT_EQ(fs.content("WPREPLY.TXT"), "old\r\n");
  }
  EXPECT_EQ(fs.names(), std::vector<std::string>{"WPREPLY.TXT"}) << "dropped unfinished";
  // The dropped temporary has freed its name, so a second replacement of the same file can start
  // at once.
  Replacement r(fs, "WPREPLY.TXT");
  r.append("old\r\n");
  r.append("more\r\n");
  r.commit();
  EXPECT_EQ(fs.content("WPREPLY.TXT"), "old\r\nmore\r\n");
  EXPECT_EQ(fs.names(), std::vector<std::string>{"WPREPLY.TXT"});
}

// Three files replaced at once, each beginning "old".
struct Three {
  MemoryFileSystem fs;
  std::vector<std::string> names{"WP\\1C.WP", "WP\\2C.WP", "WP\\3C.WP"};
  Three() {
    for (const std::string& name : names) fs.put(name, "old " + name);
  }
  // Replacing holds only a view of its content. All strings are therefore built before the first
  // view is taken, as a growing vector may move them, and they live until replace_files returns.
  // The results hold no views, so they may outlive contents.
  std::vector<NotReplaced> replace() {
    std::vector<Replacing> files;
    std::vector<std::string> contents;
    contents.reserve(names.size());
    for (const std::string& name : names) contents.push_back("new " + name);
    for (std::size_t i = 0; i < names.size(); ++i) files.push_back({names[i], contents[i]});
    return replace_files(fs, files);
  }
};

// Faults are planned by call, counted from 1, and results are named by index, counted from 0: the
// second write belongs to index 1. This works because each file makes one write, one sync and one
// rename, in list order.
TEST(ReplaceFiles, NamesEachFileThatFailsAndStillWritesTheOthers) {
  struct Case {
    const char* what;
    void (*plan)(MemoryFileSystem&);
    std::vector<std::size_t> failing;
    int number;
  } cases[] = {
      {"the second file's write",
       [](MemoryFileSystem& fs) { fs.fail(Op::kWrite, error::kDiskFull, 2); },
       {1},
       error::kDiskFull},
      {"the first and third files' sync",
       [](MemoryFileSystem& fs) {
         fs.fail(Op::kSync, error::kDeviceIo, 1);
         fs.fail(Op::kSync, error::kDeviceIo, 3);
       },
       {0, 2},
       error::kDeviceIo},
      {"every open",
       [](MemoryFileSystem& fs) {
         for (int i = 1; i <= 3; ++i) fs.fail(Op::kOpen, error::kDiskFull, i);
       },
       {0, 1, 2},
       error::kDiskFull},
      {"the third file's rename",
       [](MemoryFileSystem& fs) { fs.fail(Op::kRename, error::kDeviceIo, 3); },
       {2},
       error::kDeviceIo},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Three t;
    c.plan(t.fs);
    std::vector<NotReplaced> failed = t.replace();
    std::vector<std::size_t> named;
    for (const NotReplaced& n : failed) {
      named.push_back(n.index);
      EXPECT_EQ(n.failure.number, c.number);
      // These faults all come before the rename, so the file still has its old content and the
      // entry must not say it was replaced.
      EXPECT_FALSE(n.replaced);
      EXPECT_EQ(n.left_temporary, "");
    }
    EXPECT_EQ(named, c.failing);
    for (std::size_t i = 0; i < t.names.size(); ++i) {
      // A file not listed as failing must have its new content, so a fault in one file may not
      // stop those after it.
      bool fails = std::find(c.failing.begin(), c.failing.end(), i) != c.failing.end();
      EXPECT_EQ(t.fs.content(t.names[i]), (fails ? "old " : "new ") + t.names[i]);
    }
    EXPECT_EQ(t.fs.names(), t.names) << "no temporary stays";
  }
}

TEST(ReplaceFiles, WritesEveryTemporaryBeforeTheFirstSyncAndSyncsTheDirectoryOnce) {
  Three t;
  // The first file's sync fails, yet the count still reaches 3 because the batch goes on. The two
  // files that were renamed share the directory "WP\", which is synced once for both.
  t.fs.fail(Op::kSync, error::kDeviceIo);
  t.replace();
  EXPECT_EQ(t.fs.count(Op::kSync), 3);
  EXPECT_EQ(t.fs.count(Op::kSyncDirectory), 1);
}

TEST(ReplaceFiles, ReportsAFailedDirectorySyncForEveryFileAlreadyInPlace) {
  Three t;
  t.fs.fail(Op::kSyncDirectory, error::kDeviceIo);
  std::vector<NotReplaced> failed = t.replace();
  // One failed call gives three entries, since each file's rename depends on that sync to be
  // durable.
  ASSERT_EQ(failed.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(failed[i].index, i);
    EXPECT_TRUE(failed[i].replaced);
    EXPECT_EQ(failed[i].failure.number, error::kDeviceIo);
    EXPECT_EQ(failed[i].failure.call, Call::kSync);
    EXPECT_EQ(t.fs.content(t.names[i]), "new " + t.names[i]);
  }
}

TEST(ReplaceFiles, NamesATemporaryThatCouldNotBeRemoved) {
  Three t;
  t.fs.fail(Op::kWrite, error::kDiskFull, 2);
  // Both removals must fail for the temporary to stay, as a single failure is made good by the
  // second try.
  t.fs.fail(Op::kRemove, error::kDeviceIo, 1);
  t.fs.fail(Op::kRemove, error::kDeviceIo, 2);
  std::vector<NotReplaced> failed = t.replace();
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_EQ(failed[0].index, 1u);
  // The entry carries the write's error, not the removal's: not_replaced takes it from
  // dropped_after and reports the temporary separately in left_temporary.
  EXPECT_EQ(failed[0].failure.number, error::kDiskFull);
  EXPECT_EQ(failed[0].failure.call, Call::kWrite);
  EXPECT_EQ(failed[0].left_temporary, temporary_name("WP\\2C.WP"));
  EXPECT_EQ(t.fs.content("WP\\2C.WP"), "old WP\\2C.WP");
  EXPECT_EQ(t.fs.content("WP\\3C.WP"), "new WP\\3C.WP");
}

TEST(ReplaceFiles, ADirectoryAtATemporarysNameBlocksNoFile) {
  Three t;
  // Only the second file is affected: its constructor cannot remove the directory and goes on to
  // "WP\2C.WP.1.~TMP".
  t.fs.add_directory(temporary_name("WP\\2C.WP"));
  EXPECT_TRUE(t.replace().empty());
  for (const std::string& name : t.names) EXPECT_EQ(t.fs.content(name), "new " + name);
  EXPECT_EQ(t.fs.names(), t.names);
}

}  // namespace
}  // namespace plovan
