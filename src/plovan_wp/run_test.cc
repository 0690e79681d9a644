// plovan-wp run against the menu: each job of the demo station, taken in the
// order its README gives, leaves the same WP files and writes the screen's
// lines; and every way a run can end has its exit status.

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <sstream>

#include "platform/line_console.h"
#include "plovan/menu.h"
#include "plovan_wp/run_job.h"
#include "shell/error_screen.h"
#include "shell/parameters.h"
#include "shell/program.h"
#include "testing/scripted_console.h"
#include "testing/test_clock.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::all_files;
using testing::run_wp;

// Blank lines over more than two reads of the lookup file's first bytes.
const std::string kBlankLines = [] {
  // Each pass appends 4 bytes, so the loop stops after 2250 passes with exactly 9000 bytes of
  // blank lines.
  std::string text;
  while (text.size() < 9000) text += "  \r\n";
  return text;
}();

// A scripted console whose finished rows are taken from the first key read,
// that is once the menu is drawn and its key is asked for, and without the
// row a typed answer ends.
class MenuJobConsole : public ScriptedConsole {
 public:
  // The tap sits on the base class's screen from construction on, and the callback drops rows
  // until read_key sets taking_. Without that, the drawing of the menu would be among the rows
  // compared with standard output.
  MenuJobConsole()
      : tap_(screen(), [this](std::string_view line) {
          if (taking_) lines.emplace_back(line);
        }) {}
  // Sets taking_ before the scripted key is handed over, and nothing resets it, so the rows that
  // follow this first key are kept through later keys as well.
  Keystroke read_key() override {
    taking_ = true;
    return ScriptedConsole::read_key();
  }
  // The tap is muted just for the read itself. The rows a job writes after the answer must be
  // heard again, or the comparison would lose them.
  std::string read_line() override {
    tap_.mute(true);
    std::string text = ScriptedConsole::read_line();
    tap_.mute(false);
    return text;
  }
  // Must be called before lines is read at the end of a job, for a row still held in the tap.
  void flush() { tap_.flush(); }
  std::vector<std::string> lines;

 private:
  // Declared after lines, which the callback appends to, so that lines is built before the tap and
  // destroyed after it.
  RowTap tap_;
  bool taking_ = false;
};

// One job chosen from the menu of a fresh program on |fs|, as run_program
// runs it; the rows it finished, in order.
std::vector<std::string> menu_job(MemoryFileSystem& fs, const std::string& keys,
                                  const std::vector<std::string>& typed) {
  // The script is queued in the order the menu asks: the menu key, the typed lines, then the other
  // keys. For "OT" with TOVAK.TXT that is O, TOVAK.TXT, T.
  MenuJobConsole console;
  Program p(console, fs, testing::test_clock());
  read_parameters(p);
  console.keys(keys.substr(0, 1));
  for (const std::string& line : typed) console.line(line);
  console.keys(keys.substr(1));
  // Both ways out are ordinary ends of a job here. A Failure goes to the error screen while the
  // tap still listens, so that screen's rows are returned with the job's own.
  try {
    main_menu(p);
  } catch (const BackToMenu&) {
  } catch (const Failure& f) {
    show_error_screen(p, f.number);
  }
  console.flush();
  return console.lines;
}

// One job in two forms, as keys and typed lines for the menu and as command words for plovan-wp,
// with the summary line expected from the second.
struct JobCase {
  const char* job;
  std::string keys;  // the menu key, then keys after the typed lines
  std::vector<std::string> typed;
  std::vector<std::string> words;
  const char* summary;
};

// Runs the cases in turn on two file systems that begin equal and are never reset, so a case
// builds on what the earlier ones filed. U adds 5 entries and rejects 6; O U later reads the same
// USER.ZQ and finds those 5 unchanged. Reordering the cases, or dropping one, changes the counts
// that others expect.
TEST(RunAgainstMenu, EachJobFilesTheSameBytesAndWritesTheScreensLines) {
  const std::vector<JobCase> cases = {
      {"U", "U", {}, {"run", "U"}, "plovan-wp: run U USER.ZQ: 5 added, 0 replaced, 0 unchanged, 6 rejected"},
      {"H",
       "H",
       {},
       {"run", "H"},
       "plovan-wp: run H HLOOKUP.ZQ: 7 added, 0 replaced, 0 unchanged, 0 rejected"},
      {"O T",
       "OT",
       {"TOVAK.TXT"},
       {"run", "O", "TOVAK.TXT", "T"},
       "plovan-wp: run O TOVAK.TXT: 3 added, 0 replaced, 0 unchanged, 1 rejected"},
      {"O M",
       "Om",
       {"MSYS.TXT"},
       {"run", "o", "MSYS.TXT", "m"},
       "plovan-wp: run O MSYS.TXT: 3 added, 0 replaced, 0 unchanged, 2 rejected"},
      {"O U",
       "OU",
       {"USER.ZQ"},
       {"run", "O", "USER.ZQ", "U"},
       "plovan-wp: run O USER.ZQ: 0 added, 0 replaced, 5 unchanged, 6 rejected"},
      {"W",
       "Wx",
       {"MERGE\\"},
       {"run", "W", "MERGE\\"},
       "plovan-wp: run W MERGE\\: 4 added, 1 replaced, 1 unchanged, 2 rejected"},
      {"R",
       "R",
       {""},
       {"run", "R"},
       "plovan-wp: run R KORVID.REJ: 2 added, 0 replaced, 1 unchanged, 3 rejected"},
  };
  MemoryFileSystem menu_fs;
  testing::put_demo_station(menu_fs);
  // The copy is made after the demo station is in place and before any job runs, so a later
  // difference can come only from the jobs.
  MemoryFileSystem wp_fs = menu_fs;
  for (const JobCase& c : cases) {
    SCOPED_TRACE(c.job);
    std::vector<std::string> screen = menu_job(menu_fs, c.keys, c.typed);
    testing::WpResult r = run_wp(wp_fs, c.words);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // Compared after each job and not once at the end, so that a difference is reported under the
    // job that caused it.
    EXPECT_EQ(all_files(wp_fs), all_files(menu_fs));
    std::vector<std::string> out = r.lines();
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), c.summary);
    // The summary is plovan-wp's own line and has no counterpart on the menu's screen, so it is
    // taken off before the two lists are compared.
    out.pop_back();
    // plovan-wp asks nothing: the opening screen of a path prompt (W, R)
    // is the menu's alone.
    auto asked = std::find_if(screen.begin(), screen.end(), [](const std::string& l) {
      return l.starts_with("            Files will be placed in your ");
    });
    // Drops the rows up to and including the one found. For a job without a path prompt the search
    // gives end() and the screen is compared whole.
    if (asked != screen.end()) screen.erase(screen.begin(), asked + 1);
    EXPECT_EQ(out, screen);
    // The counts are those of the report lines.
    auto starting = [&](const std::string& word) {
      // Counts report lines by their first word; the summary is already gone from out, so it
      // cannot be counted.
      return std::count_if(out.begin(), out.end(), [&](const std::string& l) { return l.starts_with(word); });
    };
    // For W this looks for " 4 added, 1 replaced," in the summary. The leading space keeps a count
    // of 4 from matching the end of 14. The unchanged and rejected counts are not tied to report
    // lines here.
    EXPECT_NE(std::string(c.summary).find(" " + std::to_string(starting("Add ")) + " added, " +
                                          std::to_string(starting("Edit ")) + " replaced,"),
              std::string::npos);
  }
}

// Compares the whole of standard output, final newline included, so one stray line fails the test.
// The counts equal those of U without --quiet: the option changes what is shown, not what is
// filed.
TEST(RunAgainstMenu, QuietWritesOnlyTheSummary) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  testing::WpResult r = run_wp(fs, {"run", "--quiet", "U"});
  EXPECT_EQ(r.out, "plovan-wp: run U USER.ZQ: 5 added, 0 replaced, 0 unchanged, 6 rejected\n");
}

// One command line and the way it must end. The status also selects the preparation and the extra
// checks in the loop below, so a new case with status 2 or 3 gets a full WP file or a held lock.
struct EndCase {
  const char* what;
  std::vector<std::string> words;
  int status;
  std::string err;  // the first line of standard error
};

// Statuses 1 to 3 are those of run_job.h; 64 is for a command line that is refused, which must
// also print the usage and leave standard output empty.
TEST(RunEnds, WithTheStatusOfHowTheJobEnded) {
  const std::vector<EndCase> cases = {
      {"missing source", {"run", "O", "NOPE.TXT", "T"}, 1, "plovan-wp: Cant find NOPE.TXT"},
      {"missing directory",
       {"run", "R", "NOWHERE\\"},
       1,
       "plovan-wp: error 76 (path not found) opening NOWHERE\\KORVID.REJ"},
      {"full WP file",
       {"run", "U"},
       2,
       "plovan-wp: Wpage capacity exceeded make larger filesize or edit WP\\0L.WP"},
      {"locked WP directory",
       {"run", "--no-wait", "U"},
       3,
       "plovan-wp: another run holds the WP directory WP\\"},
      {"no job", {"run"}, 64, "plovan-wp: too few operands"},
      {"unknown job", {"run", "X"}, 64, "plovan-wp: unknown job X (one of U H O W R)"},
      {"O without its format", {"run", "O", "TOVAK.TXT"}, 64, "plovan-wp: run O takes 2 operands"},
      {"unknown format",
       {"run", "O", "TOVAK.TXT", "X"},
       64,
       "plovan-wp: the format of run O is one of U H T M, not X"},
      {"operand too many", {"run", "U", "USER.ZQ"}, 64, "plovan-wp: run U takes 0 operands"},
      {"unknown option", {"run", "--fast", "U"}, 64, "plovan-wp: unknown option --fast"},
      {"log without a file", {"run", "U", "--log"}, 64, "plovan-wp: --log needs a value"},
      {"unknown command",
       {"frobnicate"},
       64,
       "plovan-wp: no command frobnicate (plovan-wp --help lists them)"},
      {"no command", {}, 64, "plovan-wp: no command given"},
      {"unknown global option", {"--fast", "run", "U"}, 64, "plovan-wp: unknown option --fast"},
  };
  for (const EndCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh station for each case, so that neither a full WP file nor a held lock reaches the
    // next one.
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    // With 32000 bytes already after its first line, the file has no room for the entry that U
    // files there, and the run ends over capacity.
    if (c.status == 2) fs.put("WP\\0L.WP", "C~KL1L \r\n" + std::string(32000, 'x'));
    // The lock is held for the whole case. The --no-wait among its words makes run_job pass wait
    // as false, so the run ends with status 3 and does not wait for a lock that nobody here frees.
    if (c.status == 3) fs.hold_lock_of("WP\\");
    testing::WpResult r = run_wp(fs, c.words);
    EXPECT_EQ(r.status, c.status);
    // Only the first line is compared, as the usage text may follow it. Without a newline find
    // gives npos and substr takes the whole text.
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), c.err);
    if (c.status == 64) {
      EXPECT_TRUE(r.err.find("\nusage: plovan-wp ") != std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
    if (c.status == 3) {
      EXPECT_FALSE(fs.has("WP\\0L.WP"));  // nothing filed
    }
  }
}

// Runs U and H against four states of the lookup file, eight runs in all. A null content means no
// file; the others are files without a single filled line, one of them ending in the byte 0x1A.
TEST(RunEnds, WithStatus1WhenUOrHHasNoLookupFileAndSaysSoInTheLogAndMakesNone) {
  const std::vector<std::pair<const char*, std::string>> lookups = {
      {nullptr, "is missing: put the board's lookup file there, or correct H_LOOKUP_FILE"},
      {"", "is empty: every home board would be rejected"},
      {"\r\n  \r\n\x1a", "is empty: every home board would be rejected"},
      {kBlankLines.c_str(), "is empty: every home board would be rejected"}};
  for (const auto& [content, said] : lookups) {
    for (const char* job : {"U", "H"}) {
      SCOPED_TRACE(std::string(job) + " " + (content == nullptr ? "missing" : "empty"));
      MemoryFileSystem fs;
      testing::put_demo_station(fs);
      // The demo station brings its own lookup file, so it is removed first and put back only when
      // the case has content. That keeps a missing file apart from an empty one.
      fs.remove("HLOOKUP.ZQ");
      if (content != nullptr) fs.put("HLOOKUP.ZQ", content);
      // The log is a file of the host, as a run's log always is.
      const std::string log = ::testing::TempDir() + "plovan-run-lookup.log";
      // A run appends to its log, so text left by an earlier pass could satisfy the search below
      // even if this run logged nothing.
      std::remove(log.c_str());
      testing::WpResult r = run_wp(fs, {"run", "--log", log, job});
      EXPECT_EQ(r.status, 1);
      const std::string line =
          "plovan-wp: the lookup file HLOOKUP.ZQ (H_LOOKUP_FILE in PARMS.ZQ) " + std::string(said);
      // Compares as many bytes as the expected line has, so that whatever follows it on standard
      // error does not matter.
      EXPECT_EQ(r.err.substr(0, line.size()), line);
      std::ifstream logged(log);
      std::string log_text((std::istreambuf_iterator<char>(logged)), std::istreambuf_iterator<char>());
      std::remove(log.c_str());
      // Searched for and not compared from the start, because a logged line begins with its time.
      EXPECT_NE(log_text.find(line), std::string::npos) << log_text;
      // True on both sides or false on both: a missing lookup file must not be created by the run,
      // and one that was put must still be there.
      EXPECT_EQ(fs.has("HLOOKUP.ZQ"), content != nullptr);
      for (const auto& [name, bytes] : all_files(fs)) EXPECT_FALSE(name.starts_with("WP\\")) << name;
      testing::WpResult checked = run_wp(fs, {"check"});
      EXPECT_EQ(checked.status, 1);
      // The check command tells the same fault on standard output. substr(11) cuts the 11
      // characters of "plovan-wp: " so that "plovan-wp: check: " can stand in their place.
      EXPECT_NE(checked.out.find("plovan-wp: check: " + line.substr(11)), std::string::npos) << checked.out;
    }
  }
}

// The counterpart of the blank file above: the same 9000 blank bytes, now followed by real lines,
// must not be taken for an empty lookup file.
TEST(RunFiles, WithALookupFileWhoseFirstLineComesAfterManyBlankLines) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("HLOOKUP.ZQ", kBlankLines + fs.content("HLOOKUP.ZQ"));
  testing::WpResult r = run_wp(fs, {"run", "H"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
}

// The run command leaves own_command off, so the error screen's text stays on standard output,
// just before the summary. The 1 rejected is run_job's remainder: one entry taken, less none
// added, replaced, unchanged or failed.
TEST(RunEnds, OnTheErrorScreenWithItsLineAndTheSummaryOnStandardOutput) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("WP\\0L.WP", "C~KL1L \r\n" + std::string(32000, 'x'));
  testing::WpResult r = run_wp(fs, {"run", "U"});
  std::vector<std::string> out = r.lines();
  // Stops the test here when there are fewer than two lines, since size() - 2 would wrap round
  // below.
  ASSERT_GE(out.size(), 2U);
  EXPECT_EQ(out[out.size() - 2], "Wpage capacity exceeded make larger filesize or edit WP\\0L.WP");
  EXPECT_EQ(out.back(), "plovan-wp: run U USER.ZQ: 0 added, 0 replaced, 0 unchanged, 1 rejected");
}

// The fault table of a run's end on standard error: every WP file that
// stays as it was is named with the entries it cost, the others are
// written, a failed sync of the WP directory costs no entry; status 1.
TEST(RunEnds, WithStatus1NamingEveryWpFileItsEndCouldNotWriteAndTheEntriesLost) {
  using Op = MemoryFileSystem::Op;
  // A fault planned before the run and its traces. The plans capture nothing, so they convert to
  // plain function pointers. In the ENOSPC case the faults at writes 1 and 3 hit 0B.WP and 0L.WP,
  // and 0C.WP between them is still written.
  struct Case {
    const char* fault;
    void (*plan)(MemoryFileSystem&);
    const char* err;
    const char* counts;
    std::vector<std::string> unwritten;
  } cases[] = {
      {"EACCES at the first file's rename",
       [](MemoryFileSystem& fs) { fs.fail(Op::kRename, error::kPermissionDenied); },
       "plovan-wp: error 70 (permission denied) renaming to WP\\0B.WP: WP\\0B.WP stays as it was, 1 of the "
       "run's entries did not reach the disk\n",
       "5 added, 0 replaced, 0 unchanged, 6 rejected, 1 failed",
       {"WP\\0B.WP"}},
      {"ENOSPC at two files' writes",
       [](MemoryFileSystem& fs) {
         fs.fail(Op::kWrite, error::kDiskFull, 1);
         fs.fail(Op::kWrite, error::kDiskFull, 3);
       },
       "plovan-wp: error 61 (disk full) writing WP\\0B.WP.~TMP: WP\\0B.WP stays as it was, 1 of the run's "
       "entries did not reach the disk\n"
       "plovan-wp: error 61 (disk full) writing WP\\0L.WP.~TMP: WP\\0L.WP stays as it was, 1 of the run's "
       "entries did not reach the disk\n",
       "5 added, 0 replaced, 0 unchanged, 6 rejected, 2 failed",
       {"WP\\0B.WP", "WP\\0L.WP"}},
      {"EIO at the WP directory's sync",
       [](MemoryFileSystem& fs) { fs.fail(Op::kSyncDirectory, error::kDeviceIo); },
       "plovan-wp: error 57 (device I/O error) syncing WP\\: the WP files written there are not yet safe "
       "from a "
       "power cut\n",
       "5 added, 0 replaced, 0 unchanged, 6 rejected",
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.fault);
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    c.plan(fs);
    testing::WpResult r = run_wp(fs, {"run", "U"});
    // The first two faults give status 1 through their failed entries. The sync fault loses no
    // entry and gets there because the job's end is not all durable.
    EXPECT_EQ(r.status, 1);
    // The whole text is compared: the job itself did not fail, so job_failure is empty and no
    // further line may follow those about the files.
    EXPECT_EQ(r.err, c.err);
    // Entries lost at the end stay among the added ones: with two files of one entry each
    // unwritten, the line still says 5 added and then 2 failed.
    EXPECT_EQ(r.lines().back(), std::string("plovan-wp: run U USER.ZQ: ") + c.counts);
    for (const char* name : {"WP\\0B.WP", "WP\\0C.WP", "WP\\0L.WP"}) {
      bool stays = std::find(c.unwritten.begin(), c.unwritten.end(), name) != c.unwritten.end();
      // These WP files are new in this run, so one that stays as it was is simply absent.
      EXPECT_EQ(fs.has(name), !stays) << name;
    }
    // A failed write or rename must also clean up its temporary file.
    for (const std::string& name : fs.names()) EXPECT_FALSE(is_temporary_name(name)) << name;
  }
}

// A job that ends on the error screen and then cannot write a WP file at
// its end tells both.
TEST(RunEnds, TellingTheFailureThatEndedItBesideTheFilesItsEndCouldNotWrite) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("WP\\0C.WP", "C~KL1C \r\n" + std::string(32000, 'x'));
  fs.fail(MemoryFileSystem::Op::kRename, error::kPermissionDenied);  // the first WP file, 0B.WP
  testing::WpResult r = run_wp(fs, {"run", "U"});
  // The capacity failure is noted in run_job before the end writes the files, so the rename error
  // that follows cannot turn status 2 into 1.
  EXPECT_EQ(r.status, 2);
  EXPECT_EQ(
      r.err,
      "plovan-wp: error 70 (permission denied) renaming to WP\\0B.WP: WP\\0B.WP stays as it was, 1 of the "
      "run's entries did not reach the disk\n"
      "plovan-wp: Wpage capacity exceeded make larger filesize or edit WP\\0C.WP\n");
  // The 4 added and 7 rejected make 11 entries, as do the 5 and 6 of an undisturbed run: the one
  // that found 0C.WP full counts as rejected. The 1 failed is the entry of 0B.WP, which is among
  // the 4 added too.
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: run U USER.ZQ: 4 added, 0 replaced, 0 unchanged, 7 rejected, 1 failed");
  EXPECT_FALSE(fs.has("WP\\0B.WP"));
  // The failed rename of 0B.WP does not keep the end from writing the files after it.
  EXPECT_TRUE(fs.has("WP\\0L.WP"));
}

// A stop signal that comes with a failure ends the run as a stop, summary
// included, though the error screen's wait is where it is noticed.
TEST(RunEnds, AsAStopWhenAStopSignalComesWithAFailure) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  std::ostringstream out;
  std::ostringstream err;
  // The Context is built by hand, without run_wp, so that the job can be a function of the test.
  // The parameters must be loaded before run_job is called.
  wp::Context c(fs, testing::test_clock(), out, err);
  c.load_parameters(wp::kRunFailed);
  int status = wp::run_job(c, {}, "run U USER.ZQ", [](Program&) {
    // The signal is noted first and the failure thrown after it, so it is already pending when
    // run_job shows the error screen. StopRequested then leaves failed_with before it sets a
    // message, which is why the device error is not told.
    note_stop_signal(SIGTERM);
    throw Failure{error::kDeviceIo};
  });
  // Keeps the noted signal from stopping the run of a later test.
  clear_stop_signal();
  EXPECT_EQ(status, 128 + SIGTERM);
  EXPECT_EQ(err.str(), "plovan-wp: stopped by signal 15\n");
  // Only the end is compared, since the error screen's text may come before the summary. The
  // counts are zero because the job took no entry.
  EXPECT_TRUE(out.str().ends_with("plovan-wp: run U USER.ZQ: 0 added, 0 replaced, 0 unchanged, 0 rejected\n"))
      << out.str();
}

// The file system is empty, so the command ends before run_job and not even a summary reaches
// standard output.
TEST(RunEnds, WithoutParametersNamingTheFile) {
  MemoryFileSystem fs;
  testing::WpResult r = run_wp(fs, {"run", "U"});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(r.err.starts_with("plovan-wp: there is no PARMS.ZQ in ")) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace plovan
