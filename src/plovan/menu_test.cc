/*
 * Drives run_program from start-up through the menu and its jobs, with a scripted console as the
 * operator and an in-memory file system as the disk. A test puts PARMS.ZQ and its other files in
 * place and queues keys and typed lines first, then runs the program and looks at the screen, the
 * fields of Program and the files left behind. Unless the script quits at the menu, a run ends
 * with ScriptEnded: run_program has no handler for it, so it breaks out of the endless menu loop.
 */
#include "plovan/menu.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "plovan/run.h"
#include "testing/scripted_console.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

using testing::TestProgram;

// A file that cannot be opened gives an empty string rather than an error, so a missing expected
// screen shows up as a mismatch in the comparison.
std::string read_expected(const std::string& name) {
  std::ifstream in(std::string(PLOVAN_SOURCE_DIR) + "/src/plovan/testdata/" + name);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs the program on |parms| with |keys|, stopping at the first key the
// script lacks.
void run_until_script_ends(TestProgram& t) {
  // A normal return means main_menu returned false, which no caller of this helper expects. FAIL
  // leaves only this function; the test that called it goes on to its own checks.
  try {
    run_program(t.p);
    FAIL() << "the program ended";
  } catch (const ScriptEnded&) {
  }
}

TEST(MainMenu, IsDrawnCellByCellForEitherCapacityFormat) {
  // The two cases differ in the WP_FILE_TYPE line alone, so the expected screens show what the
  // format changes on the menu.
  struct Case {
    const char* parms;
    const char* expected;
  } cases[] = {
      {";zqwpag_dir = C:\\ZQ\\WP\\\r\n", "menu_small.screen"},
      {";zqwpag_dir = C:\\ZQ\\WP\\\r\n;WP_FILE_TYPE = Master\r\n", "menu_master.screen"},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.fs.put("PARMS.ZQ", c.parms);
    run_until_script_ends(t);
    EXPECT_EQ(t.dump(), read_expected(c.expected)) << c.expected;
    // The cursor has to rest here while the menu waits for its first key.
    EXPECT_EQ(t.screen().row(), 25);
    EXPECT_EQ(t.screen().col(), 72);
  }
}

TEST(MainMenu, RedrawsForKeysItDoesNotOffer) {
  for (const char* key : {"\r", " ", "7", "x"}) {
    TestProgram t;
    t.fs.put("PARMS.ZQ", ";zqwpag_dir = C:\\ZQ\\WP\\\r\n");
    // The key is used up by the first pass of the menu; the second pass finds the script empty, so
    // the dump shows the menu as redrawn.
    t.console.keys(key);
    run_until_script_ends(t);
    // The key is printed as its character code, since a carriage return or a space would be
    // invisible in a failure message.
    EXPECT_EQ(t.dump(), read_expected("menu_small.screen")) << int(key[0]);
  }
}

TEST(MainMenu, QuitsOnQInEitherCaseWithABlankScreen) {
  for (const char* key : {"Q", "q"}) {
    TestProgram t;
    t.fs.put("PARMS.ZQ", "");
    t.console.keys(key);
    // Called directly, not through the helper, because here the program must return.
    EXPECT_EQ(run_program(t.p), 0);
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(t.row(r), "") << r;
    EXPECT_EQ(t.screen().row(), 25);
    EXPECT_EQ(t.screen().col(), 1);
    EXPECT_FALSE(t.console.input_left());
  }
}

TEST(MainMenu, ResetsTheRunStateOnEveryEntry) {
  TestProgram t;
  t.fs.put("PARMS.ZQ", "");
  // Every field is set away from its resting value before the run, so the checks below can pass
  // only if the menu itself put it back.
  t.p.RUN_MODE = 2;
  t.p.FROM_MERGE = true;
  t.p.FROM_REJECT = true;
  t.p.arm(Response::SKIP_ENTRY);
  t.console.keys("?");
  run_until_script_ends(t);
  EXPECT_EQ(t.p.RUN_MODE, 0);
  EXPECT_FALSE(t.p.FROM_MERGE);
  EXPECT_FALSE(t.p.FROM_REJECT);
  EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
}

TEST(MainMenu, StartsEveryJobWithoutTheTemporariesAKilledRunLeft) {
  struct Case {
    const char* keys;
    const char* line;  // typed at the job's prompt
  } cases[] = {{"U", nullptr}, {"H", nullptr}, {"O", "NOSUCH.TXT"}, {"W", "NOSUCH\\"}, {"R", "NOSUCH\\"}};
  // No input named in the cases exists on the disk, so the clean-up may not depend on a job
  // finding its input.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    TestProgram t;
    t.fs.put("PARMS.ZQ", ";zqwpag_dir = WP\\\r\nUSER_FILE = USER.ZQ\r\nH_LOOKUP_FILE = HL.ZQ\r\n");
    t.fs.put("WP\\1C.WP", "C~W1ABC Q~W1XYZ.#A O~900101 \r\n");
    // Two leftovers in the WP directory, one suffix in capitals and one in small letters, must
    // both go. The operator's own file there and the temporary outside the directory must stay.
    t.fs.put("WP\\1C.WP.~TMP", "half a new 1C.WP");
    t.fs.put("WP\\PLOVAN.~tmp", "");
    t.fs.put("WP\\NOTES.TXT", "the operator's");
    t.fs.put("1C.WP.~TMP", "not in the WP directory");
    t.console.keys(c.keys);
    if (c.line != nullptr) t.console.line(c.line);
    // Job O asks for the file's text format after its name, so it alone needs one more key.
    if (std::string(c.keys) == "O") t.console.keys("T");
    run_until_script_ends(t);
    EXPECT_FALSE(t.fs.has("WP\\1C.WP.~TMP"));
    EXPECT_FALSE(t.fs.has("WP\\PLOVAN.~tmp"));
    EXPECT_TRUE(t.fs.has("WP\\1C.WP"));
    EXPECT_TRUE(t.fs.has("WP\\NOTES.TXT"));
    EXPECT_TRUE(t.fs.has("1C.WP.~TMP"));
  }
}

TEST(MainMenu, EndsAJobOnTheErrorScreenWhenALeftTemporaryCannotBeRemoved) {
  TestProgram t;
  t.fs.put("PARMS.ZQ", ";zqwpag_dir = WP\\\r\n");
  t.fs.put("WP\\1C.WP.~TMP", "half a new 1C.WP");
  t.fs.fail(MemoryFileSystem::Op::kRemove, error::kPermissionDenied, 1);
  t.fs.fail(MemoryFileSystem::Op::kRemove, error::kPermissionDenied, 2);
  t.console.keys("U");
  run_until_script_ends(t);
  // The one bell stands for the error screen; the file still being there shows that the removal
  // really failed.
  EXPECT_EQ(t.screen().bells(), 1);
  EXPECT_TRUE(t.fs.has("WP\\1C.WP.~TMP"));
}

// While another run holds the WP directory a job's status row says that it
// waits; once the lock is had the screens are those of a job that never
// waited.
TEST(MainMenu, SaysThatAJobWaitsForAnotherRunAndThenShowsTheJobAsEver) {
  // Both programs are set up by the same lambda, so the held lock is the only difference between
  // the two runs.
  auto station = [](TestProgram& t) {
    t.fs.put("PARMS.ZQ", ";zqwpag_dir = WP\\\r\nH_LOOKUP_FILE = HL.ZQ\r\n");
    t.fs.put("HL.ZQ", "W1XYZ.#NEB.MA.USA.NA\r\nK1ABC.#NEB.MA.USA.NA\r\n");
    t.fs.add_directory("WP");
    t.console.keys("H");
  };
  TestProgram waited;
  station(waited);
  std::string status_at_wait;
  // The status row has to be copied at the moment of waiting, since the job's later screens
  // replace it. The lambda holds references to locals, which therefore must outlive the run.
  waited.fs.hold_lock_of("WP\\", [&] { status_at_wait = waited.row(Screen::kStatusRow); });
  run_until_script_ends(waited);
  TestProgram free;
  station(free);
  run_until_script_ends(free);
  // Leading blanks are cut off, so the text is compared and not its column. Had the callback never
  // run, substr on the empty string would throw and fail the test.
  EXPECT_EQ(status_at_wait.substr(status_at_wait.find_first_not_of(' ')),
            "Waiting for another run to free the WP directory");
  EXPECT_EQ(waited.dump(), free.dump());
  EXPECT_EQ(waited.fs.content("WP\\0Z.WP"), free.fs.content("WP\\0Z.WP"));
  EXPECT_EQ(waited.p.RUN_COUNT, 2);
}

// A console that notes, at every prompt, whether the WP directory is locked.
struct LockWatch : ScriptedConsole {
  // Must be set before the first prompt, since each read and poll goes through it.
  MemoryFileSystem* fs = nullptr;
  std::vector<std::string> seen;  // the status row's text, then "locked" or "free"
  void note() {
    // A prompt too long for the status row stands on row 24.
    std::string status = screen().row_text(Screen::kStatusRow);
    if (status.find_first_not_of(' ') == std::string::npos)
      status = screen().row_text(Screen::kStatusRow - 1);
    // Blanks on both sides are trimmed, so the list holds bare prompts. One of the two rows must
    // have text on it when a key or line is asked for.
    status.erase(status.find_last_not_of(' ') + 1);
    seen.push_back(status.substr(status.find_first_not_of(' ')) +
                   (fs->locked("WP\\1A.WP") ? ": locked" : ": free"));
  }
  Keystroke read_key() override {
    // Noted before the script is asked, so the prompt at which the script runs out is recorded
    // too.
    note();
    return ScriptedConsole::read_key();
  }
  std::string read_line() override {
    note();
    return ScriptedConsole::read_line();
  }
  std::optional<Keystroke> poll_key() override {
    // Polls are counted, not noted: they happen during a job's work and have no prompt of their
    // own.
    if (fs->locked("WP\\1A.WP")) ++locked_polls;
    return ScriptedConsole::poll_key();
  }
  int locked_polls = 0;  // polls of the merge's scan while the WP directory was locked
};

TEST(MainMenu, LocksTheWpDirectoryOnlyForAJobsFileWork) {
  LockWatch console;
  MemoryFileSystem fs;
  console.fs = &fs;
  Program p(console, fs, testing::test_clock());
  // Type M gives WP files 0A.WP to 9Z.WP, 10 digits by 26 letters, which makes the 260 candidates
  // counted at the end.
  fs.put("PARMS.ZQ", ";zqwpag_dir = WP\\\r\n;wp_file_type = M\r\n");
  fs.put("WP\\1C.WP", "C~W1ABC Q~W1XYZ.#A O~900101 \r\n");
  fs.put("SRC\\1D.WP", "C~K1ABD Q~W1XYZ.#A O~900101 \r\n");
  console.keys("W");
  console.line("SRC\\");
  console.keys(" ");
  console.keys("O");
  console.line("SRC\\1D.WP");
  // Q at the format question drops the second job. Six inputs are queued in all, and the seventh
  // prompt, the menu again, ends the script.
  console.keys("Q");
  try {
    run_program(p);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(console.seen,
            (std::vector<std::string>{
                "Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?: free",
                "What is the complete input path, as in C:\\ZQ\\WP\\  or Disk as in  B:  ?  <Q>uit: free",
                "Hit any key to return to menu: free",
                "Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?: free",
                "What is the complete name & path of the file ? or <Q>uit: free",
                "Is this file in <U>ser <H>lookup or <T>ovak <M>SYS text format ? or <Q>uit: free",
                "Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?: free",
            }));
  // The 260 candidates of the scan and the end of its one entry.
  EXPECT_EQ(console.locked_polls, 261) << "the merge ran under the lock";
  // Only 1C.WP was put in the WP directory, so this file exists there because the merge made it.
  EXPECT_EQ(fs.content("WP\\1D.WP"), "C~K1ABD Q~W1XYZ.#A O~900101 \r\n") << "the merge filed its entry";
}

}  // namespace
}  // namespace plovan
