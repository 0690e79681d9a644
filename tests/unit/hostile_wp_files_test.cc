// Hostile WP files and WP directories: cut short, at the capacity limit,
// holding a callsign twice, missing, read-only or symbolic links (a WP file
// that is one is replaced by a regular file).

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "plovan/run.h"
#include "shell/program.h"
#include "testing/memory_file_system.h"
#include "testing/test_clock.h"
#include "unit/hostile_station.h"

namespace plovan::hostile {
namespace {

namespace fs = std::filesystem;

// Only job U runs, with W1ABC as the one user: HLOOKUP.ZQ completes the board N0XYZ to
// N0XYZ.#ABC.DE.USA.NA, and the record's date becomes O~920315.
TEST(HostileFiles, WpFilesCutShortAtTheLimitOrHoldingACallsignTwiceStayWhole) {
  struct Case {
    const char* what;
    std::string wp_1c;
    const char* wp_file_size;
    std::vector<std::string> errors;
    std::string after;  // "" when only soundness is judged
  } cases[] = {
      {"last line without its line end",
       "C~K1ABC Q~K1ABC.#X O~900101 ",
       "32000",
       {},
       "C~K1ABC Q~K1ABC.#X O~900101 \r\nC~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~920315 \r\n"},
      {"last line of the callsign without its line end",
       "C~K1ABC O~900101 \r\nC~W1ABC O~900101 ",
       "32000",
       {},
       "C~K1ABC O~900101 \r\nC~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~920315 \r\n"},
      {"the same callsign twice: the first line is replaced",
       "C~W1ABC O~900101 N~ONE \r\nC~W1ABC O~900101 N~TWO \r\n",
       "32000",
       {},
       "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~920315 \r\nC~W1ABC O~900101 N~TWO \r\n"},
      {"exactly WP_FILE_SIZE bytes",
       std::string(100, 'x'),
       "100",
       {},
       std::string(100, 'x') + "\r\nC~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~920315 \r\n"},
      {"one byte over", std::string(101, 'x'), "100", {kCapacity}, std::string(101, 'x')},
  };
  // The limit applies to the file as found, not as written: 100 bytes at a limit of 100 still take
  // a line end and a 42-byte entry, 144 bytes in all, while 101 bytes bring the error and stay as
  // they are.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileStation s;
    std::string parms = kParms;
    parms.replace(parms.find("32000"), 5, c.wp_file_size);
    s.put("PARMS.ZQ", parms);
    // Has to be in place before run(), which reads the WP files first for its comparison.
    s.put("WP/1C.WP", c.wp_1c);
    s.put("USER.ZQ", user_record("W1ABC", "N0XYZ"));
    s.run("U");
    EXPECT_EQ(s.console.errors, c.errors);
    if (!c.after.empty()) {
      EXPECT_EQ(wp_files(s.path("WP"))["1C.WP"], c.after);
    }
  }
}

// Every file under |dir| with its content, by its path below |dir|.
std::map<std::string, std::string> every_file(const fs::path& dir) {
  std::map<std::string, std::string> out;
  // Directories come up too, with empty content, so a stray new directory also shows as a
  // difference.
  for (const auto& e : fs::recursive_directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out[fs::relative(e.path(), dir).string()] = bytes.str();
  }
  return out;
}

TEST(HostileFiles, AUserWhoseCallsignEndsInACharacterNoFileNameHoldsIsDroppedSilently) {
  // A count byte that reaches the record's filler ends the callsign in a NUL.
  for (char last : {'\0', '/', '\\', '\x01', '\x1f', '\x7f'}) {
    SCOPED_TRACE(static_cast<int>(last));
    HostileStation s;
    s.put("USER.ZQ", user_record(std::string("W1A") + last, "N0XYZ"));
    // Where a "/" or "\\" would lead the name (a NUL would cut it to WP\\1).
    if (last == '/' || last == '\\') fs::create_directories(s.path("WP/1"));
    // The whole station is compared, because a callsign taken as part of a path could put a file
    // where run() does not look.
    std::map<std::string, std::string> before = every_file(s.path(""));
    s.run("U");
    EXPECT_EQ(every_file(s.path("")), before);
    EXPECT_EQ(s.console.errors, std::vector<std::string>{});
  }
}

TEST(HostileFiles, AMissingWpDirectoryDropsEveryEntryWithoutAWord) {
  HostileStation s;
  s.put("PARMS.ZQ", ";ZQWPAG_DIR = NOWHERE\\\r\n" + kParms);
  // Every job runs in turn, so none of them may create the directory or stop at an error screen.
  s.run(kEveryJob);
  EXPECT_EQ(s.console.errors, std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(s.path("NOWHERE")));
}

// Runs |job| as an unprivileged user when the tests run as root, whom no
// permission stops; true when it ran.
bool run_unprivileged(HostileStation& s, const std::function<void()>& job) {
  if (geteuid() != 0) {
    job();
    return true;
  }
  // A process that has given up root cannot take it back, so a child does the job. It shares the
  // files but has only a copy of |s|: |job| has to check the console itself, and its verdict comes
  // back as the exit status.
  pid_t child = fork();
  if (child == 0) {
    // The group goes first, since after setuid the process may no longer change it. Status 3 keeps
    // "could not switch" apart from 1, a failed check.
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    job();
    // Returning instead would let the child carry on with the test and delete the scratch station
    // the parent still uses.
    _exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status)) << "the job died";
  if (WIFEXITED(status) && WEXITSTATUS(status) == 3) return false;
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the unprivileged run failed (see its output)";
  (void)s;
  return true;
}

TEST(HostileFiles, AReadOnlyWpFileOrDirectoryIsLeftAsItWas) {
  for (bool whole_directory : {false, true}) {
    SCOPED_TRACE(whole_directory ? "read-only directory" : "read-only file");
    HostileStation s;
    // mkdtemp lets only the owner in, and the job may run as another user. So everything is opened
    // up first, and then just the right under test is taken away.
    fs::permissions(s.path(""), fs::perms::all);
    for (const char* dir : {"SRC", "WP"}) fs::permissions(s.path(dir), fs::perms::all);
    for (const auto& [name, content] : wp_files(s.path("WP")))
      fs::permissions(s.path("WP/" + name), fs::perms::all);
    if (whole_directory) {
      fs::permissions(s.path("WP"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    } else {
      // The directory stays writable, so a rename could still replace the file whatever its mode;
      // the test demands that this does not happen.
      fs::permissions(s.path("WP/1C.WP"), fs::perms::owner_read | fs::perms::others_read);
    }
    // A read-only directory takes no new file, so no WP file changes there:
    // each job ends on the error screen naming the first WP file it could
    // not write.
    std::map<std::string, std::string> before = wp_files(s.path("WP"));
    auto left_as_it_was = [&] {
      std::map<std::string, std::string> now = wp_files(s.path("WP"));
      // With only 1C.WP locked, the other WP files may change, so just that one is compared.
      if (!whole_directory) {
        EXPECT_EQ(now["1C.WP"], kOld1C);
        return;
      }
      EXPECT_EQ(now, before);
    };
    bool ran = run_unprivileged(s, [&] {
      // Two jobs, U and W, hence two equal error lines for the locked directory. The locked file
      // raises none.
      s.run("UW|SRC\\| ");
      left_as_it_was();
      if (whole_directory) {
        EXPECT_EQ(s.console.errors,
                  std::vector<std::string>(2, "*** Tesmar *** ERROR # > 70 Message # > WP\\1C.WP"));
      } else {
        EXPECT_EQ(s.console.errors, std::vector<std::string>{});
      }
    });
    // GTEST_SKIP returns from the function it stands in, so it belongs in the test body and not in
    // the lambda; it ends the loop as well.
    if (!ran) GTEST_SKIP() << "no unprivileged user to run as";
    left_as_it_was();
  }
}

// The file system object itself holds the read-only mark, so this needs no change of user and
// holds for root too. Without a HostileStation the end by ScriptEnded has to be checked here.
TEST(HostileFiles, AReadOnlyWpFileInMemoryIsLeftAsItWas) {
  MemoryFileSystem files;
  files.add_directory("WP");
  files.put("PARMS.ZQ", kParms);
  files.put("HLOOKUP.ZQ", kLookup);
  files.put("USER.ZQ", kUsers);
  files.put("WP\\1C.WP", kOld1C);
  files.make_read_only("WP\\1C.WP");
  RecordingConsole console;
  console.keys("U");
  Program p(console, files, testing::test_clock());
  EXPECT_THROW(run_program(p), ScriptEnded);
  EXPECT_EQ(files.content("WP\\1C.WP"), kOld1C);
  EXPECT_TRUE(console.errors.empty());
  EXPECT_TRUE(files.has("WP\\9Z.WP")) << "the other user is filed";
}

TEST(HostileFiles, SymbolicLinksChangeNothingOutsideTheStation) {
  // 1C.WP after every job: K1ABC is untouched, W1ABC moves from O~900101 to the O~990101 of
  // SRC/1C.WP, and N0ABC comes from KORVID.REJ, its W1AW completed from HLOOKUP.ZQ.
  const std::string k1C =
      "C~K1ABC Q~K1ABC.#X.MA.USA.NA O~900101 \r\n"
      "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 \r\n"
      "C~N0ABC Q~W1AW.#NE.CT.USA.NA \r\n";
  enum class Link { kPlantedTemporary, kWpFile, kWpDirectory };
  for (Link link : {Link::kPlantedTemporary, Link::kWpFile, Link::kWpDirectory}) {
    SCOPED_TRACE(static_cast<int>(link));
    char tmpl[] = "/tmp/plovan-outside.XXXXXX";
    fs::path outside = mkdtemp(tmpl);
    std::ofstream(outside / "victim", std::ios::binary) << "not the program's\n";
    {
      HostileStation s;
      // Opening this name for writing would follow the link and overwrite the victim. The link has
      // to be gone afterwards as well, since run() fails on any name ending in .~TMP.
      if (link == Link::kPlantedTemporary) fs::create_symlink(outside / "victim", s.path("WP/1C.WP.~TMP"));
      if (link == Link::kWpFile) {
        // The file moves out and a link takes its place, so run() still reads the old content
        // through it.
        fs::rename(s.path("WP/1C.WP"), outside / "1C.WP");
        fs::create_symlink(outside / "1C.WP", s.path("WP/1C.WP"));
      }
      if (link == Link::kWpDirectory) {
        fs::rename(s.path("WP"), outside / "WP");
        fs::create_symlink(outside / "WP", s.path("WP"));
      }
      s.run(kEveryJob);
      std::map<std::string, std::string> there = wp_files(outside);
      EXPECT_EQ(there["victim"], "not the program's\n");
      if (link == Link::kPlantedTemporary) {
        EXPECT_EQ(there.size(), 1u);
        EXPECT_EQ(wp_files(s.path("WP"))["1C.WP"], k1C);
      }
      if (link == Link::kWpFile) {
        EXPECT_FALSE(fs::is_symlink(s.path("WP/1C.WP")));
        EXPECT_EQ(wp_files(s.path("WP"))["1C.WP"], k1C);
        // Counted before there["1C.WP"] is read, because operator[] would add a missing name. The
        // two are the victim and the old 1C.WP.
        EXPECT_EQ(there.size(), 2u);
        EXPECT_EQ(there["1C.WP"], kOld1C);
      }
      if (link == Link::kWpDirectory) {
        // A linked directory, unlike a linked file, is followed: the link stays and the new
        // content is in its target.
        EXPECT_TRUE(fs::is_symlink(s.path("WP")));
        EXPECT_EQ(wp_files(outside / "WP")["1C.WP"], k1C);
      }
      EXPECT_EQ(s.console.errors, std::vector<std::string>{});
    }
    // The station has ended with the inner scope, so its destructor, which reaches through a
    // linked WP, ran while the target still existed.
    fs::remove_all(outside);
  }
}

}  // namespace
}  // namespace plovan::hostile
