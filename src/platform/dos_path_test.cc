/*
 * Checks name resolution against real directories, since matching depends on what the host's file
 * system lists. The fixture makes a scratch tree, serves drive letters from its own map instead of
 * the process environment, and makes the tree the current directory for relative names. Later
 * tests put PosixFileSystem on top of the same paths to check error numbers and file operations,
 * and the last two check plain tables without the fixture.
 */
#include "platform/dos_path.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include "platform/dir_listings.h"
#include "platform/durable_replace.h"
#include "platform/failure.h"
#include "platform/posix_file_system.h"

namespace plovan {
namespace {

namespace fs = std::filesystem;

// A scratch host directory, mapped as drive C:, removed afterwards.
class HostDirectory : public ::testing::Test {
 protected:
  // mkdtemp writes the name it chose into the pattern, which is why that is a local array and not
  // a literal.
  void SetUp() override {
    char pattern[] = "/tmp/plovan-dos-XXXXXX";
    root_ = ::mkdtemp(pattern);
    env_["ZQ_DRIVE_C"] = root_;
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
  }
  // The old current directory is restored before the tree is deleted, so that the process is not
  // left in a directory that no longer exists.
  void TearDown() override {
    fs::current_path(old_cwd_);
    fs::remove_all(root_);
  }
  // The lambda keeps this and returns pointers into env_, so the result must not outlive the
  // fixture. A drive absent from the map gives null, which resolve reports as not mapped.
  DosPaths paths() {
    return DosPaths([this](const char* name) -> const char* {
      auto it = env_.find(name);
      return it == env_.end() ? nullptr : it->second.c_str();
    });
  }
  // The stream is a temporary, so the file is closed and on the disk when the statement ends.
  void touch(const std::string& rel) {
    fs::create_directories(fs::path(root_ + "/" + rel).parent_path());
    std::ofstream(root_ + "/" + rel) << "x";
  }

  std::string root_;
  fs::path old_cwd_;
  std::map<std::string, std::string> env_;
};

TEST_F(HostDirectory, MapsDriveLettersAndBackslashes) {
  touch("ZQ/WP/1C.WP");
  EXPECT_EQ(paths().resolve("C:\\ZQ\\WP\\1C.WP").path, root_ + "/ZQ/WP/1C.WP");
  EXPECT_EQ(paths().resolve("c:\\zq\\wp\\1c.wp").path, root_ + "/ZQ/WP/1C.WP");
  // With no separator after the colon the name still starts at the drive's root.
  EXPECT_EQ(paths().resolve("C:ZQ\\WP\\1C.WP").path, root_ + "/ZQ/WP/1C.WP");
}

TEST_F(HostDirectory, RelativeNamesAreUnderTheCurrentDirectory) {
  touch("Parms.zq");
  // An empty base adds no prefix, so the result is "Parms.zq" and not "./Parms.zq".
  EXPECT_EQ(paths().resolve("PARMS.ZQ").path, "Parms.zq");
  EXPECT_EQ(paths().resolve("parms.zq").path, "Parms.zq");
  touch("WP/0A.WP");
  EXPECT_EQ(paths().resolve("WP\\0A.WP").path, "WP/0A.WP");
}

// Both spellings stand side by side, so this needs a file system that tells case apart.
TEST_F(HostDirectory, PrefersAnExactMatchOverOtherCases) {
  touch("a/PARMS.ZQ");
  touch("a/parms.zq");
  EXPECT_EQ(paths().resolve("C:\\A\\parms.zq").path, root_ + "/a/parms.zq");
  EXPECT_EQ(paths().resolve("C:\\A\\PARMS.ZQ").path, root_ + "/a/PARMS.ZQ");
}

TEST_F(HostDirectory, TakesTheFirstNameInByteOrderOfSeveralOtherCasesWhateverTheDirectorysOrder) {
  // Two copies of one station list their entries in different orders; both
  // must open the same file.
  for (const char* name : {"a/0k.Wp", "a/0K.wP", "a/0k.wP", "b/pArms.zq", "b/Parms.zq"}) touch(name);
  DirListings listings;
  // The null pointer goes through match_name and the other through DirListings; the two must
  // agree. Upper-case letters sort first in ASCII, so "0K.wP" precedes "0k.Wp" and "Parms.zq"
  // precedes "pArms.zq". The cast gives both list elements one type.
  for (DirListings* kept : {static_cast<DirListings*>(nullptr), &listings}) {
    EXPECT_EQ(paths().resolve("C:\\A\\0K.WP", kept).path, root_ + "/a/0K.wP");
    EXPECT_EQ(paths().resolve("C:\\B\\PARMS.ZQ", kept).path, root_ + "/b/Parms.zq");
  }
}

TEST_F(HostDirectory, KeepsANewNameAsBuilt) {
  fs::create_directories(root_ + "/wp");
  // The existing directory takes its host spelling, "wp", while the unmatched last name keeps the
  // caller's. Only a missing directory clears parent_exists, not a missing file.
  HostPath p = paths().resolve("C:\\WP\\9c.WP");
  EXPECT_EQ(p.path, root_ + "/wp/9c.WP");
  EXPECT_TRUE(p.parent_exists);
}

TEST_F(HostDirectory, NotesAMissingDirectoryOnTheWay) {
  HostPath p = paths().resolve("C:\\NOWHERE\\DEEP\\1C.WP");
  EXPECT_EQ(p.path, root_ + "/NOWHERE/DEEP/1C.WP");
  EXPECT_FALSE(p.parent_exists);
}

// D: is absent from the fixture's map, while C: is mapped but leaves no name after the drive.
TEST_F(HostDirectory, FailsForADriveThatIsNotMappedAndForAnEmptyName) {
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"D:\\X.ZQ", 68}, {"", 64}, {"C:", 64}};
  for (const Case& c : cases) {
    try {
      paths().resolve(c.name);
      ADD_FAILURE() << c.name;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, c.number) << c.name;
    }
  }
}

TEST_F(HostDirectory, RealFileSystemReportsMissingFilesAndDirectoriesApart) {
  PosixFileSystem real(paths());
  struct Case {
    const char* name;
    int number;
  } cases[] = {{"C:\\MISSING.ZQ", 53}, {"C:\\NODIR\\MISSING.ZQ", 76}, {"Q:\\X", 68}};
  for (const Case& c : cases) {
    try {
      real.open(c.name, OpenMode::kRead);
      ADD_FAILURE() << c.name;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, c.number) << c.name;
    }
  }
  // Opening to create makes the file only: a missing directory is still an error and is not made
  // on the way.
  try {
    real.open("C:\\NODIR\\NEW.WP", OpenMode::kReadWriteCreate);
    ADD_FAILURE();
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, 76);
  }
}

TEST_F(HostDirectory, RealFileSystemReadsWritesAndRenamesInAnyCase) {
  PosixFileSystem real(paths());
  fs::create_directories(root_ + "/wp");
  {
    auto f = real.open("C:\\WP\\1C.WP", OpenMode::kReadWriteCreate);
    f->write_at(0, "hello");
    // Offset 5 is the end of "hello", so the six bytes of " world" bring the length to 11.
    f->write_at(5, " world");
    EXPECT_EQ(f->length(), 11);
    EXPECT_EQ(f->read_all(), "hello world");
  }
  EXPECT_TRUE(fs::exists(root_ + "/wp/1C.WP"));
  EXPECT_TRUE(real.exists("c:\\wp\\1c.wp"));
  replace_file(real, "c:\\wp\\1c.wp", "new");
  EXPECT_EQ(real.open("C:\\WP\\1C.WP", OpenMode::kRead)->read_all(), "new");
  // One entry shows both that the lower-case name replaced 1C.WP instead of adding a second file
  // and that no temporary was left.
  EXPECT_EQ(std::distance(fs::directory_iterator(root_ + "/wp"), fs::directory_iterator()), 1);
  real.remove("C:\\WP\\1c.wp");
  EXPECT_FALSE(real.exists("C:\\WP\\1C.WP"));
}

// ENOENT stands twice in the table: the flag for the parent directory decides between 53 and 76.
TEST(ErrnoMapping, GivesTheProgramsErrorNumbers) {
  struct Case {
    int err;
    bool parent;
    int number;
  } cases[] = {{ENOENT, true, 53},       {ENOENT, false, 76}, {ENOTDIR, true, 76}, {EACCES, true, 70},
               {EPERM, true, 70},        {EROFS, true, 70},   {ENOSPC, true, 61},  {EDQUOT, true, 61},
               {EIO, true, 57},          {EMFILE, true, 67},  {ENFILE, true, 67},  {EEXIST, true, 58},
               {ENAMETOOLONG, true, 64}, {ENOMEM, true, 7},   {EISDIR, true, 75}};
  for (const Case& c : cases) EXPECT_EQ(error_number_for_errno(c.err, c.parent), c.number) << c.err;
}

// The one split of a DOS name (the WP files' directory, a held file's
// directory to sync, the plain prefix's name stem, check's stem).
TEST(DosNameParts, SplitAtTheLastBackslashSlashOrColon) {
  struct Case {
    const char* name;
    const char* directory;
    const char* rest;
  } cases[] = {
      {"C:\\ZQ\\WP\\1C.WP", "C:\\ZQ\\WP\\", "1C.WP"},
      {"C:\\ZQ\\WP", "C:\\ZQ\\", "WP"},
      {"WP\\", "WP\\", ""},
      {"WP/0A.WP", "WP/", "0A.WP"},
      {"C:1C.WP", "C:", "1C.WP"},
      {"C:\\ZQ/WP\\0A.WP", "C:\\ZQ/WP\\", "0A.WP"},
      {"0A.WP", "", "0A.WP"},
      {"", "", ""},
  };
  // In each row the two parts joined give the name back, so a separator or colon stays with the
  // directory and is never lost.
  for (const Case& c : cases) {
    EXPECT_EQ(dos_directory_part(c.name), c.directory) << c.name;
    EXPECT_EQ(dos_name_part(c.name), c.rest) << c.name;
  }
}

}  // namespace
}  // namespace plovan
