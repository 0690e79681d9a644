// Hostile files: the real program on real files in a scratch station, with
// inputs written by other programs, edited by hand or cut short. Whatever
// they hold, every run ends at the menu (through the error screen where a
// failure has a message), and no WP file loses a line or gains half a line.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/posix_file_system.h"
#include "shell/program.h"
#include "shell/run.h"
#include "testing/memory_file_system.h"
#include "testing/scripted_console.h"
#include "testing/user_records.h"

namespace plovan {
namespace {

namespace fs = std::filesystem;

const std::string kParms =
    "H_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\n;ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = M\r\n"
    ";WP_FILE_SIZE = 32000\r\n";
const std::string kLookup = "N0XYZ   .#ABC.DE.USA.NA\r\nW1AW    .#NE.CT.USA.NA\r\nK1ABC   .#X.MA.USA.NA\r\n";
// 1C.WP of the station: W1ABC's line is older than its user record.
const std::string kOld1C = "C~K1ABC Q~K1ABC.#X.MA.USA.NA O~900101 \r\nC~W1ABC Q~W1AW O~900101 N~OLD \r\n";
const std::string kMenu = "Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?";
const std::string kCapacity = "Wpage capacity exceeded make larger filesize or edit WP\\1C.WP";

// A user record for |call| with home board |board|, dated 15 March 1992.
std::string user_record(const std::string& call, const std::string& board) {
  plovan::testing::TestUser u;
  u.call = call;
  u.board = board;
  return plovan::testing::user_record_bytes(u);
}

const std::string kUsers = user_record("W1ABC", "N0XYZ") + user_record("KA1ZZZ", "W1AW");

// Bytes of every value, NULs, Ctrl-Z and line ends among them, the same on every run.
std::string garbage(std::size_t n, unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(n, '\0');
  for (char& c : bytes) c = static_cast<char>(random() & 0xff);
  return bytes;
}

// The error screen's line at each of its waits (written on row 24, it has
// scrolled to row 23).
class RecordingConsole : public ScriptedConsole {
 public:
  void wait_for_key_or(double seconds) override {
    std::string row = screen().row_text(23);
    row.erase(row.find_last_not_of(' ') + 1);
    errors.push_back(row);
    ScriptedConsole::wait_for_key_or(seconds);
  }
  std::vector<std::string> errors;
};

// "C~" and the callsign of a line, or "" for a line that is not an entry line.
std::string call_of(const std::string& line) {
  if (!line.starts_with("C~")) return "";
  return line.substr(0, line.find(' '));
}

// The lines of |text| as a text reader sees them, and whether each ends in CR LF.
std::vector<std::pair<std::string, bool>> lines_of(const std::string& text) {
  std::vector<std::pair<std::string, bool>> out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
    bool crlf = end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n';
    out.emplace_back(text.substr(at, end - at), crlf);
    at = end + (crlf ? 2 : 1);
  }
  return out;
}

// Every line of |before| is in |after|, unchanged or replaced whole by a line
// of its callsign; every other line of |after| is a whole entry line; no
// callsign is on file twice unless it was so before.
void expect_wp_file_sound(const std::string& name, const std::string& before, const std::string& after) {
  SCOPED_TRACE(name);
  std::map<std::string, int> old_lines, old_calls, calls;
  if (before.size() >= 5) {  // a shorter file counts as empty and is written over
    for (const auto& [line, crlf] : lines_of(before)) {
      ++old_lines[line];
      ++old_calls[call_of(line)];
    }
  }
  for (const auto& [line, crlf] : lines_of(after)) {
    std::string call = call_of(line);
    if (!call.empty() && ++calls[call] > std::max(1, old_calls[call])) ADD_FAILURE() << call << " twice";
    if (old_lines[line] > 0) {
      --old_lines[line];
      continue;
    }
    EXPECT_TRUE(crlf && !call.empty()) << "half a line: " << line.substr(0, 60);
  }
  for (const auto& [line, left] : old_lines) {
    if (left > 0) {
      EXPECT_GT(calls[call_of(line)], 0) << "lost: " << line.substr(0, 60);
    }
  }
}

std::map<std::string, std::string> wp_files(const fs::path& dir) {
  std::map<std::string, std::string> out;
  if (!fs::is_directory(dir)) return out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    out[e.path().filename().string()] = bytes.str();
  }
  return out;
}

// A station in a scratch directory, the current directory while it lives.
class HostileStation {
 public:
  HostileStation() {
    char tmpl[] = "/tmp/plovan-hostile.XXXXXX";
    root_ = mkdtemp(tmpl);
    old_cwd_ = fs::current_path();
    fs::current_path(root_);
    put("PARMS.ZQ", kParms);
    put("HLOOKUP.ZQ", kLookup);
    put("USER.ZQ", kUsers);
    put("WP/1C.WP", kOld1C);
    put("SRC/1C.WP", "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 \r\nC~K1ABD Q~W1AW O~930101 \r\n");
    put("SRC/KORVID.REJ", "C~N0ABC Q~W1AW \r\n");
    put("SRC/TOVAK.TXT", "W1ABD.#X 1 920101 4 5 6 7 8 N0XYZ 10 JOE LOC\r\n");
    put("SRC/MSYS.TXT", "W1ABE  JOE        PLACE                12345  N0XYZ  92 MAR 15\r\n");
  }
  ~HostileStation() {
    fs::current_path(old_cwd_);
    std::error_code ignored;
    fs::permissions(root_ / "WP", fs::perms::owner_all, fs::perm_options::add, ignored);
    fs::remove_all(root_, ignored);
  }

  void put(const std::string& name, const std::string& content) {
    fs::create_directories((root_ / name).parent_path());
    std::ofstream(root_ / name, std::ios::binary) << content;
  }
  fs::path path(const std::string& name) const { return root_ / name; }

  // Runs the program with |keys| (a "|" starts a typed line up to the next
  // "|") and checks that it ended at the menu with sound WP files.
  void run(const std::string& keys) {
    std::map<std::string, std::string> before = wp_files(root_ / "WP");
    PosixFileSystem files;
    Program p(console, files);
    queue(keys);
    try {
      run_program(p);
      ADD_FAILURE() << "the program ended instead of waiting at the menu";
    } catch (const ScriptEnded&) {
    }
    std::string status = console.screen().row_text(25);
    EXPECT_NE(status.find(kMenu), std::string::npos) << "ended at: " << status;
    for (const auto& [name, after] : wp_files(root_ / "WP")) {
      EXPECT_FALSE(name.ends_with(".~TMP")) << "temporary file left";
      expect_wp_file_sound(name, before[name], after);
    }
  }

  void queue(const std::string& keys) {
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != '|') {
        console.keys(std::string(1, keys[i]));
        continue;
      }
      std::size_t end = keys.find('|', i + 1);
      console.line(keys.substr(i + 1, end - i - 1));
      i = end;
    }
  }

  RecordingConsole console;

 private:
  fs::path root_;
  fs::path old_cwd_;
};

// Keys of every job, each back at the menu afterwards.
const std::string kEveryJob =
    "UH"
    "O|SRC\\TOVAK.TXT|T"
    "O|SRC\\MSYS.TXT|M"
    "O|USER.ZQ|U"
    "W|SRC\\| "
    "R|SRC\\|";

TEST(HostileFiles, TheStationOfTheseTestsFilesAnEntryFromEveryJob) {
  HostileStation s;
  s.run(kEveryJob);
  std::map<std::string, std::string> files = wp_files(s.path("WP"));
  EXPECT_EQ(files["1C.WP"],
            "C~K1ABC Q~K1ABC.#X.MA.USA.NA O~900101 \r\n"
            "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 \r\n"
            "C~N0ABC Q~W1AW.#NE.CT.USA.NA \r\n");
  EXPECT_EQ(files["1D.WP"],
            "C~W1ABD Q~N0XYZ.#X O~920101 N~JOE Z~10 L~LOC \r\n"
            "C~K1ABD Q~W1AW.#NE.CT.USA.NA O~930101 \r\n");
  EXPECT_EQ(files["1E.WP"], "C~W1ABE Q~N0XYZ.#ABC.DE.USA.NA O~920315 N~JOE Z~12345 L~PLACE \r\n");
  EXPECT_EQ(files["9Z.WP"],
            "C~KA1ZZZ Q~W1AW.#NE.CT.USA.NA O~920315 \r\nC~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~810101 \r\n");
  EXPECT_EQ(s.console.errors, std::vector<std::string>{});
}

TEST(HostileFiles, EveryInputOfGarbageEmptyOrOneByteEndsEveryJobAtTheMenu) {
  const std::string mb(1 << 20, 'A');
  struct Contents {
    const char* what;
    std::string bytes;
  } contents[] = {
      {"garbage with NUL bytes", garbage(20000, 7)},
      {"empty", ""},
      {"one byte", "C"},
      {"a line end only", "\r\n"},
      {"a line of 1 MB", mb + "\r\n"},
      {"a line of 1 MB without line end", "C~W1ABC Q~N0XYZ " + mb},
  };
  for (const char* input : {"USER.ZQ", "HLOOKUP.ZQ", "SRC/TOVAK.TXT", "SRC/MSYS.TXT", "SRC/1C.WP",
                            "SRC/KORVID.REJ", "WP/1C.WP", "PARMS.ZQ"}) {
    for (const Contents& c : contents) {
      SCOPED_TRACE(std::string(input) + ": " + c.what);
      HostileStation s;
      s.put(input, c.bytes);
      s.run(kEveryJob);
      for (const std::string& error : s.console.errors) {
        EXPECT_TRUE(error.starts_with("*** Tesmar *** ERROR # >") || error == kCapacity ||
                    error.starts_with("Cant find "))
            << error;
      }
    }
  }
}

TEST(HostileFiles, ALookupFileOfOne100KbLineIsSearchedAndImportedToTheEnd) {
  HostileStation s;
  std::string line = "N0XYZ   .#ABC.DE.USA.NA ";
  std::string bytes = garbage(100000, 3);
  for (char& c : bytes) {
    if (c == '\n' || c == '\r' || c == 26) c = 'x';
  }
  s.put("HLOOKUP.ZQ", line + bytes);
  s.run("UH");
}

TEST(HostileFiles, AUserFileOf40000RecordsIsReadToItsLastRecord) {
  HostileStation s;
  std::string users;
  for (int i = 1; i <= 40000; ++i) {
    // Mostly empty records, so that the run is about the record count.
    std::string call = "W1A" + std::string(1, static_cast<char>('A' + i / 1000 % 26));
    users += i % 1000 == 0 ? user_record(call + "X", "N0XYZ") : std::string(96, '\0');
  }
  users += user_record("K1ABC", "W1AW");  // record 40 001
  s.put("USER.ZQ", users);
  s.run("U");
  EXPECT_EQ(s.console.errors, std::vector<std::string>{});
  EXPECT_EQ(wp_files(s.path("WP"))["1C.WP"].find("C~K1ABC Q~W1AW.#NE.CT.USA.NA O~920315 \r\n"), 0u);
}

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
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileStation s;
    std::string parms = kParms;
    parms.replace(parms.find("32000"), 5, c.wp_file_size);
    s.put("PARMS.ZQ", parms);
    s.put("WP/1C.WP", c.wp_1c);
    s.put("USER.ZQ", user_record("W1ABC", "N0XYZ"));
    s.run("U");
    EXPECT_EQ(s.console.errors, c.errors);
    if (!c.after.empty()) {
      EXPECT_EQ(wp_files(s.path("WP"))["1C.WP"], c.after);
    }
  }
}

TEST(HostileFiles, ParameterFilesOfManyLinesALongLineOrCrLineEndsAreRead) {
  std::string many;
  for (int i = 0; i < 10000; ++i) many += "; a comment line of the board's own\r\n";
  struct Case {
    const char* what;
    std::string parms;
  } cases[] = {
      {"10,000 lines before the settings", many + kParms},
      {"10,000 lines after the settings", kParms + many},
      {"a line of 10,000 characters", std::string(10000, 'Z') + "\r\n" + kParms},
      {"a ;ZQWPAG_DIR of 10,000 characters", ";ZQWPAG_DIR = " + std::string(10000, 'W') + "\r\n" + kParms},
      {"CR line ends",
       [] {
         std::string cr = kParms;
         for (std::size_t at; (at = cr.find("\r\n")) != std::string::npos;) cr.erase(at + 1, 1);
         return cr;
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HostileStation s;
    s.put("PARMS.ZQ", c.parms);
    s.run(kEveryJob);
  }
}

TEST(HostileFiles, AMissingWpDirectoryDropsEveryEntryWithoutAWord) {
  HostileStation s;
  s.put("PARMS.ZQ", ";ZQWPAG_DIR = NOWHERE\\\r\n" + kParms);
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
  pid_t child = fork();
  if (child == 0) {
    if (setgid(65534) != 0 || setuid(65534) != 0) _exit(3);
    job();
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
    fs::permissions(s.path(""), fs::perms::all);
    for (const char* dir : {"SRC", "WP"}) fs::permissions(s.path(dir), fs::perms::all);
    for (const auto& [name, content] : wp_files(s.path("WP")))
      fs::permissions(s.path("WP/" + name), fs::perms::all);
    if (whole_directory) {
      fs::permissions(s.path("WP"), fs::perms::owner_read | fs::perms::owner_exec | fs::perms::others_read |
                                        fs::perms::others_exec);
    } else {
      fs::permissions(s.path("WP/1C.WP"), fs::perms::owner_read | fs::perms::others_read);
    }
    bool ran = run_unprivileged(s, [&] {
      s.run("UW|SRC\\| ");
      EXPECT_EQ(wp_files(s.path("WP"))["1C.WP"], kOld1C);
      EXPECT_EQ(s.console.errors, std::vector<std::string>{});
    });
    if (!ran) GTEST_SKIP() << "no unprivileged user to run as";
    EXPECT_EQ(wp_files(s.path("WP"))["1C.WP"], kOld1C);
  }
}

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
  Program p(console, files);
  EXPECT_THROW(run_program(p), ScriptEnded);
  EXPECT_EQ(files.content("WP\\1C.WP"), kOld1C);
  EXPECT_TRUE(console.errors.empty());
  EXPECT_TRUE(files.has("WP\\9Z.WP")) << "the other user is filed";
}

}  // namespace
}  // namespace plovan
