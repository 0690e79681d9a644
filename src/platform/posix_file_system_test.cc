/*
 * Checks PosixFileSystem on real files: each test builds files, links, FIFOs and directories in a
 * scratch directory, asks for them by DOS names, and compares the answers or the Failure thrown
 * with what stands on disk. Much of the setup goes past the object under test, through
 * std::filesystem, streams or a shell, so what it remembers of listings and stamps must hold up
 * against changes it did not make. Some tests drive replace_file and HeldFiles on top of it, to
 * see that a replacement never writes through a link. The process's current directory is shared
 * state: names without a drive depend on it.
 */
#include "platform/posix_file_system.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "platform/durable_replace.h"
#include "platform/file_watch.h"
#include "platform/held_files.h"

namespace plovan {
namespace {

namespace fs = std::filesystem;

// A scratch station directory as the current directory, with a WP
// directory and a directory "outside" beside it; removed afterwards.
class Station : public ::testing::Test {
 protected:
  // mkdtemp writes the chosen name over the X's, so the pattern is a writable array, not a
  // literal. The old directory is noted before the move, since TearDown needs it.
  void SetUp() override {
    char pattern[] = "/tmp/plovan-posix-XXXXXX";
    root_ = ::mkdtemp(pattern);
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
    fs::create_directories("WP");
    fs::create_directories("outside");
  }
  // The process leaves the scratch directory before it is deleted; otherwise the next SetUp would
  // ask for a current directory that no longer exists.
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  // The stream is a temporary that closes at the end of the statement, so the bytes are in the
  // file before the next line of a test. A file already there is cut and rewritten in place and
  // keeps its inode.
  static void put(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
  }
  static std::string content(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string root_;
  fs::path old_cwd_;
};

// The flags of the one descriptor this process holds open on |path|.
std::string open_flags_of(const fs::path& path) {
  // /proc gives each descriptor as a link to the resolved absolute path, so |path| must be
  // absolute and without links. The error code keeps a descriptor that cannot be read from
  // throwing.
  for (const auto& fd : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    if (fs::read_symlink(fd.path(), ec) != path) continue;
    std::ifstream info("/proc/self/fdinfo/" + fd.path().filename().string());
    std::string key, value;
    // fdinfo holds pairs such as "pos: 0" and "flags: 0100000"; the value is octal text, which the
    // caller must read in base 8.
    while (info >> key >> value) {
      if (key == "flags:") return value;
    }
  }
  return "";
}

TEST_F(Station, ReadsASourceAsABlockingFileOnceItIsOpen) {
  put("USER.ZQ", "x");
  PosixFileSystem real;
  // The file is held in a variable because its destructor closes the descriptor, and open_flags_of
  // would then find none.
  auto file = real.open("USER.ZQ", OpenMode::kRead);
  std::string flags = open_flags_of(fs::path(root_) / "USER.ZQ");
  ASSERT_FALSE(flags.empty());
  EXPECT_EQ(std::stoul(flags, nullptr, 8) & O_NONBLOCK, 0u) << flags;
}

TEST_F(Station, StampsAFileInAnyCaseAsTheProgramAndOthersMakeAndRemoveIt) {
  PosixFileSystem real;
  EXPECT_FALSE(real.stamp("HLOOKUP.ZQ").has_value());
  // The miss just before must not be remembered: the file appears in another case, without the
  // object being told.
  put("hlookup.zq", "abc");  // by another program
  ASSERT_TRUE(real.stamp("HLOOKUP.ZQ").has_value());
  EXPECT_EQ(real.stamp("HLOOKUP.ZQ")->size, 3);
  EXPECT_EQ(real.stamp("HLOOKUP.ZQ"), real.stamp("hlookup.zq"));
  // The removal by the upper-case name must take away hlookup.zq; the upper-case file made next by
  // other means must be found in turn.
  real.remove("HLOOKUP.ZQ");
  EXPECT_FALSE(real.stamp("HLOOKUP.ZQ").has_value());
  put("HLOOKUP.ZQ", "abcde");
  ASSERT_TRUE(real.stamp("HLOOKUP.ZQ").has_value());
  EXPECT_EQ(real.stamp("HLOOKUP.ZQ")->size, 5);
}

// The stamp of a file taken twice in a row is watched from then on (where
// the file system reports every change); each change of the file, or of
// the directory it lies in, gives a new stamp at the next look, as a stat
// would, and one a stat cannot tell from the old only where it is watched.
TEST_F(Station, StampsAWatchedFileAnewAfterEachChangeOfItOrOfItsDirectory) {
  const std::string zq = root_ + "/ZQ";
  const std::string file = zq + "/HLOOKUP.ZQ";
  // Maps drive C to the scratch directory, so that C:\ZQ\HLOOKUP.ZQ leads to ZQ/HLOOKUP.ZQ in it;
  // any other variable counts as unset. root_ outlives the call, so the pointer stays good.
  auto drive_c = [&](const char* v) -> const char* {
    return std::string(v) == "ZQ_DRIVE_C" ? root_.c_str() : nullptr;
  };
  // Sets access and modification time to a whole second. An ASSERT in a lambda leaves only the
  // lambda, not the test.
  auto set_time = [&](std::int64_t seconds) {
    const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
  };
  struct Case {
    const char* change;
    std::function<void()> make;
    bool there_after;
    bool stat_tells = true;  // a stat gives another stamp
  } cases[] = {
      {"appended", [&] { std::ofstream(file, std::ios::app) << "W2XYZ   .#B\r\n"; }, true},
      {"appended by another program", [&] { ASSERT_EQ(std::system("printf 'x\\r\\n' >> ZQ/HLOOKUP.ZQ"), 0); },
       true},
      {"cut", [&] { ASSERT_EQ(::truncate(file.c_str(), 3), 0); }, true},
      {"touched", [&] { set_time(1000000000); }, true},
      {"rewritten with its size and time kept",
       [&] {
         // Both texts are 13 bytes and put keeps the inode; with the time set back as well, size,
         // inode and mtime all equal the old ones. Only a watch can tell this change.
         put(file, "W1XYZ   .#C\r\n");
         set_time(1700000000);
       },
       true, false},
      {"replaced by rename",
       [&] {
         // The new file also has 13 bytes, but it brings another inode to the name.
         put(zq + "/NEW.ZQ", "W1XYZ   .#B\r\n");
         fs::rename(zq + "/NEW.ZQ", file);
       },
       true},
      {"removed", [&] { fs::remove(file); }, false},
      {"moved away", [&] { fs::rename(file, zq + "/OLD.ZQ"); }, false},
      {"in a directory replaced by another",
       [&] {
         // The stamped file itself is neither written nor renamed here; it moves along with its
         // directory, and the old path then leads to a new file of the same length.
         fs::rename(zq, root_ + "/ZQ.OLD");
         fs::create_directories(zq);
         put(file, "W1XYZ   .#A\r\n");
       },
       true},
  };
  for (const Case& c : cases) {
    fs::remove_all(zq);
    fs::remove_all(root_ + "/ZQ.OLD");
    fs::create_directories(zq);
    put(file, "W1XYZ   .#A\r\n");
    // A fixed time in the past makes a later write show in the mtime, however soon it follows. The
    // file system object is made anew for each case, so no watch or listing carries over.
    set_time(1700000000);
    PosixFileSystem real{DosPaths(drive_c)};
    std::optional<FileStamp> before = real.stamp("C:\\ZQ\\HLOOKUP.ZQ");
    // The second stamp in a row is the one that may begin the watch. Whether it did is read before
    // the change is made, because the change may end the watch.
    ASSERT_EQ(real.stamp("C:\\ZQ\\HLOOKUP.ZQ"), before) << c.change;
    const bool watched = real.stamp_watched();
    if (watchable_file_system(file)) {
      EXPECT_TRUE(watched) << c.change;
    }
    c.make();
    std::optional<FileStamp> after = real.stamp("C:\\ZQ\\HLOOKUP.ZQ");
    ASSERT_EQ(after.has_value(), c.there_after) << c.change;
    if (!after) continue;
    // Without a watch, the rewrite that keeps size and time may go unseen, so that case then asks
    // for no new stamp.
    if (c.stat_tells || watched) {
      EXPECT_NE(after, before) << c.change;
    }
    // What a stat gives now, and the same again while nothing changes.
    std::optional<FileStamp> fresh = PosixFileSystem(DosPaths(drive_c)).stamp("C:\\ZQ\\HLOOKUP.ZQ");
    ASSERT_TRUE(fresh.has_value()) << c.change;
    // Field by field, not as whole stamps: after the watched rewrite the stamp differs from the
    // earlier one although these three fields are the same, so stamps of two objects need not be
    // equal.
    EXPECT_EQ(after->inode, fresh->inode) << c.change;
    EXPECT_EQ(after->size, fresh->size) << c.change;
    EXPECT_EQ(after->mtime_ns, fresh->mtime_ns) << c.change;
    // One change gives one new stamp; a further look with nothing changed must repeat it.
    EXPECT_EQ(real.stamp("C:\\ZQ\\HLOOKUP.ZQ"), after) << c.change;
  }
}

// A blocked SIGIO would never tell of a change: the file is not watched.
TEST_F(Station, StampsAFileByAStatEachTimeWhileSigioIsBlocked) {
  sigset_t io;
  sigset_t old;
  sigemptyset(&io);
  sigaddset(&io, SIGIO);
  // Blocked before the first stamp, so no watch can begin earlier. The old mask is put back at the
  // end, or later tests would run without watches too.
  ASSERT_EQ(::sigprocmask(SIG_BLOCK, &io, &old), 0);
  put("HLOOKUP.ZQ", "abc");
  PosixFileSystem real;
  // Two stamps in a row, which would otherwise be enough to begin a watch.
  real.stamp("HLOOKUP.ZQ");
  real.stamp("HLOOKUP.ZQ");
  EXPECT_FALSE(real.stamp_watched());
  put("HLOOKUP.ZQ", "abcde");
  EXPECT_EQ(real.stamp("HLOOKUP.ZQ")->size, 5);
  ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

TEST_F(Station, TellsOneDirectoryHoweverItIsNamed) {
  fs::create_symlink(fs::path(root_) / "WP", "ALIAS");
  PosixFileSystem real;
  // The files named need not exist, since only the directory part counts: "0A.WP" has none and so
  // means the current directory, as ".\" does.
  const std::pair<const char*, const char*> same[] = {
      {"WP\\", "wp/"}, {"WP\\0A.WP", "wp\\0b.wp"}, {"WP\\", "ALIAS\\"}, {"0A.WP", ".\\"}};
  for (const auto& [a, b] : same) EXPECT_TRUE(real.same_directory(a, b)) << a << " " << b;
  // A missing directory is not even the same as itself, because there is no inode to compare; an
  // unmapped drive already fails in resolving, which also answers false.
  const std::pair<const char*, const char*> other[] = {
      {"WP\\", "outside\\"}, {"WP\\", "MISSING\\"}, {"MISSING\\", "MISSING\\"}, {"WP\\", "Q:\\"}};
  for (const auto& [a, b] : other) EXPECT_FALSE(real.same_directory(a, b)) << a << " " << b;
}

TEST_F(Station, RefusesAFifoADeviceAndADirectoryWithoutWaitingForThem) {
  ASSERT_EQ(::mkfifo("WP/FIFO", 0666), 0);
  fs::create_directories("WP/DIR");
  PosixFileSystem real;
  // All end in the same number by different ways: the FIFO, the device and a directory opened for
  // reading do open and are refused by their type, while a directory opened for writing fails in
  // the open itself with an errno that has no case of its own.
  for (const char* name : {"WP\\FIFO", "WP\\DIR", "\\dev\\zero"}) {
    for (OpenMode mode : {OpenMode::kRead, OpenMode::kReadWriteCreate}) {
      if (std::string(name) == "\\dev\\zero" && mode != OpenMode::kRead) continue;
      try {
        real.open(name, mode);
        ADD_FAILURE() << name << " was opened";
      } catch (const Failure& f) {
        EXPECT_EQ(f.number, error::kPathFileAccess) << name;
      }
    }
  }
}

TEST_F(Station, AFailureNamesItsFileAsTheProgramSpeltItAndTheCall) {
  put("WP/0A.WP", "x");
  PosixFileSystem real;
  // The expected names follow what each call puts in its Failure: a rename names its target even
  // though the source is what is missing, and a directory's sync names the directory, "NO\", not
  // the file. With the parent missing, ENOENT becomes kPathNotFound instead of kFileNotFound. The
  // unmapped drive fails while the name is resolved, yet must still carry the call that asked.
  struct Case {
    const char* what;
    std::function<void()> op;
    int number;
    std::string file;
    Call call;
  } cases[] = {
      {"an open", [&] { real.open("wp\\0b.wp", OpenMode::kRead); }, error::kFileNotFound, "wp\\0b.wp",
       Call::kOpen},
      {"an open on a missing path", [&] { real.open("NO\\0B.WP", OpenMode::kReadWriteCreate); },
       error::kPathNotFound, "NO\\0B.WP", Call::kOpen},
      {"a removal", [&] { real.remove("WP\\0C.WP"); }, error::kFileNotFound, "WP\\0C.WP", Call::kRemove},
      {"a rename", [&] { real.rename_replacing("WP\\0C.WP.~TMP", "WP\\0C.WP"); }, error::kFileNotFound,
       "WP\\0C.WP", Call::kRename},
      {"a directory's sync", [&] { real.sync_directory_of("NO\\0A.WP"); }, error::kPathNotFound, "NO\\",
       Call::kSync},
      {"a write to a file open for reading",
       [&] { real.open("WP\\0A.WP", OpenMode::kRead)->write_at(0, "y"); }, error::kBadFileMode, "WP\\0A.WP",
       Call::kWrite},
      {"an unmapped drive", [&] { real.open("Q:\\0A.WP", OpenMode::kRead); }, error::kDeviceUnavailable,
       "Q:\\0A.WP", Call::kOpen},
  };
  for (const Case& c : cases) {
    try {
      c.op();
      ADD_FAILURE() << c.what << " did not fail";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, c.number) << c.what;
      EXPECT_EQ(f.file, c.file) << c.what;
      EXPECT_EQ(f.call, c.call) << c.what;
    }
  }
}

TEST_F(Station, LocksNothingInAMissingDirectoryAndRefusesALockOfAnUnreadableOne) {
  PosixFileSystem real;
  // A missing directory gives a lock object that holds no descriptor; nullptr is kept for a
  // directory that someone else has locked when the caller does not wait.
  EXPECT_NE(real.lock_directory_of("NO\\", false), nullptr);
  // A directory the program may not open is no lock of nothing (root may
  // open any, so the case is only tried as another user).
  fs::create_directories("SHUT");
  fs::permissions("SHUT", fs::perms::none);
  if (::geteuid() != 0) {
    try {
      real.lock_directory_of("SHUT\\", false);
      ADD_FAILURE() << "locked";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, error::kPermissionDenied);
      EXPECT_EQ(f.file, "SHUT\\");
      EXPECT_EQ(f.call, Call::kLock);
    }
  }
  // Given back so that TearDown can list and remove the directory.
  fs::permissions("SHUT", fs::perms::owner_all);
}

TEST_F(Station, ReplacesAWpFileWithoutFollowingALinkPlantedAtItsTemporary) {
  put("outside/victim", "not the program's\n");
  put("WP/0L.WP", "old\r\n");
  // If the new text were written through this link, it would land in outside/victim.
  fs::create_symlink(root_ + "/outside/victim", "WP/0L.WP.~TMP");
  PosixFileSystem real;
  replace_file(real, "WP\\0L.WP", "new\r\n");
  EXPECT_EQ(content("outside/victim"), "not the program's\n");
  EXPECT_FALSE(fs::is_symlink("WP/0L.WP"));
  EXPECT_EQ(content("WP/0L.WP"), "new\r\n");
  // symlink_status looks at the name itself, so a link left behind would count whatever it leads
  // to.
  EXPECT_FALSE(fs::exists(fs::symlink_status("WP/0L.WP.~TMP")));
}

TEST_F(Station, ReplacesAFileThatIsALinkWithoutWritingThroughIt) {
  put("outside/victim", "not the program's\n");
  fs::create_symlink(root_ + "/outside/victim", "WPOUT.TXT");
  PosixFileSystem real;
  // A rename over a link takes the link's own place, whereas opening the name for writing would
  // follow it to outside/victim.
  replace_file(real, "WPOUT.TXT", "the export\r\n");
  EXPECT_FALSE(fs::is_symlink("WPOUT.TXT"));
  EXPECT_EQ(content("WPOUT.TXT"), "the export\r\n");
  EXPECT_EQ(content("outside/victim"), "not the program's\n");
}

TEST_F(Station, TakesTheNextTemporaryNameWhenADirectoryStandsAtIt) {
  put("WP/0B.WP", "old\r\n");
  // The directory is not empty, so neither unlink nor rmdir could clear the name.
  fs::create_directories("WP/0B.WP.~TMP/inside");
  PosixFileSystem real;
  replace_file(real, "WP\\0B.WP", "new\r\n");
  EXPECT_EQ(content("WP/0B.WP"), "new\r\n");
  EXPECT_TRUE(fs::is_directory("WP/0B.WP.~TMP/inside"));
  // Two entries are the new 0B.WP and the directory; a third would be a temporary left under
  // another name.
  EXPECT_EQ(std::distance(fs::directory_iterator("WP"), fs::directory_iterator()), 2);
}

TEST_F(Station, AJobReplacesAWpFileThatIsALinkAndNeverWritesThroughALink) {
  put("WP/1C.WP", "old 1C\r\n");
  put("outside/0L.WP", "old 0L\r\n");
  put("outside/victim", "not the program's\n");
  // Three kinds of link are tried: 0L.WP leads to a file, 1C.WP is a plain file with a link at its
  // temporary's name, and 2C.WP leads to nothing.
  fs::create_symlink(root_ + "/outside/0L.WP", "WP/0L.WP");
  fs::create_symlink(root_ + "/outside/victim", "WP/1C.WP.~TMP");
  fs::create_symlink(root_ + "/outside/new", "WP/2C.WP");  // leads nowhere yet
  PosixFileSystem real;
  HeldFiles files(real);
  files.start_job();
  for (const char* name : {"WP\\1C.WP", "WP\\0L.WP", "WP\\2C.WP"}) {
    // Reading does follow a link: 0L.WP starts from the text of outside/0L.WP, and 2C.WP starts
    // empty. Only the writing must put a plain file in the link's place.
    HeldFiles::Held& held = files.touch(name);
    files.change(held, held.text + "new\r\n");
  }
  EXPECT_TRUE(files.end_job().all_durable());
  EXPECT_EQ(content("WP/1C.WP"), "old 1C\r\nnew\r\n");
  EXPECT_EQ(content("WP/0L.WP"), "old 0L\r\nnew\r\n");
  EXPECT_EQ(content("WP/2C.WP"), "new\r\n");
  for (const char* name : {"WP/1C.WP", "WP/0L.WP", "WP/2C.WP"}) EXPECT_FALSE(fs::is_symlink(name)) << name;
  EXPECT_EQ(content("outside/0L.WP"), "old 0L\r\n");
  EXPECT_EQ(content("outside/victim"), "not the program's\n");
  // A creating open through the link at 2C.WP would have made this file.
  EXPECT_FALSE(fs::exists(fs::symlink_status("outside/new")));
  EXPECT_EQ(std::distance(fs::directory_iterator("WP"), fs::directory_iterator()), 3);
}

TEST_F(Station, ListsTheTemporariesOfTheWpDirectoryButNoDirectory) {
  put("WP/1C.WP.~TMP", "");
  put("WP/PLOVAN.~tmp", "");
  put("WP/1C.WP", "");
  // This one lies in the station directory, not in WP, and must not be listed.
  put("1D.WP.~TMP", "");
  fs::create_directories("WP/X.~TMP");
  fs::create_symlink("/nowhere", "WP/0L.WP.~TMP");
  PosixFileSystem real;
  // 0A.WP does not exist; it only names the directory. The names come back with the directory as
  // the caller spelt it, "wp\", and the entry as it stands on disk, in no set order, hence the
  // sort.
  std::vector<std::string> found = real.temporaries_beside("wp\\0A.WP");
  std::sort(found.begin(), found.end());
  EXPECT_EQ(found, (std::vector<std::string>{"wp\\0L.WP.~TMP", "wp\\1C.WP.~TMP", "wp\\PLOVAN.~tmp"}));
  EXPECT_TRUE(real.temporaries_beside("NOSUCH\\0A.WP").empty());
}

// A link counts as what it leads to; what is no regular file (a directory,
// a FIFO, a link to one or to nothing) is among the others.
TEST_F(Station, ListsTheRegularFilesOfADirectoryApartFromWhatElseStandsThere) {
  put("WP/0A.WP", "");
  put("outside/0B.WP", "");
  // A relative target is read from the link's own directory, WP, not from the current one.
  fs::create_symlink("../outside/0B.WP", "WP/0B.WP");
  fs::create_directories("WP/0C.WP");
  ASSERT_EQ(::mkfifo("WP/0D.WP", 0600), 0);
  fs::create_symlink("/nowhere", "WP/0E.WP");
  fs::create_symlink("../outside", "WP/0F.WP");
  PosixFileSystem real;
  // files_beside sorts its names itself; others_beside gives them in the directory's order, so the
  // test sorts those.
  EXPECT_EQ(real.files_beside("WP\\0A.WP"), (std::vector<std::string>{"0A.WP", "0B.WP"}));
  std::vector<std::string> others = real.others_beside("WP\\0A.WP");
  std::sort(others.begin(), others.end());
  EXPECT_EQ(others, (std::vector<std::string>{"0C.WP", "0D.WP", "0E.WP", "0F.WP"}));
}

TEST_F(Station, MakesADirectoryOnceAndRefusesAFileOrAMissingParentInItsWay) {
  PosixFileSystem files;
  put("PARMS.ZQ", "");
  files.make_directory("NEW");
  files.make_directory("new\\");  // there already, in another case: no failure
  files.make_directory("WP");
  EXPECT_TRUE(fs::is_directory("NEW"));
  // Where case counts in host names, this shows that the second call found NEW instead of making a
  // directory beside it.
  EXPECT_FALSE(fs::exists("new"));
  // mkdir reports EEXIST for PARMS.ZQ as it does for NEW; only the look at what stands there, a
  // file and not a directory, makes it a failure.
  const std::vector<std::pair<std::string, int>> refused = {{"PARMS.ZQ", error::kFileExists},
                                                            {"MISSING\\NEW", error::kPathNotFound}};
  for (const auto& [name, number] : refused) {
    try {
      files.make_directory(name);
      ADD_FAILURE() << name << " was made";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, number) << name;
    }
  }
}

}  // namespace
}  // namespace plovan
