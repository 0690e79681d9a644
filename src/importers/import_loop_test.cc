/*
 * Checks the prompts, set-up, screen and early end of the imports against a scripted console and
 * files held by the test program. Some tests run the whole program from its menu until the script
 * has no more input, then look at the prompt left waiting. Others set up a station and call one
 * job directly, so that its failure or its counters can be examined. In both kinds the keys and
 * lines must be queued before the run starts.
 */
#include "importers/import_loop.h"

#include <gtest/gtest.h>

#include "importers/jobs.h"
#include "plovan/run.h"
#include "shell/error_screen.h"
#include "shell/program.h"
#include "testing/menu_jobs.h"
#include "testing/station.h"

namespace plovan {
namespace {

using testing::TestProgram;

// The prompt is written from column 12, hence 11 blanks. Its own last blank is left out because
// row() gives the row without trailing blanks.
const std::string kNamePrompt =
    std::string(11, ' ') + " What is the complete name & path of the file ? or <Q>uit";
const std::string kFormatPrompt =
    " Is this file in <U>ser <H>lookup or <T>ovak <M>SYS text format ? or <Q>uit";
const std::string kMenuPrompt = "     Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?";
const std::string kTovakLine = "N0CALL.#ABC.DE.USA.NA X 920315 X X X X X N0XYZ 12345 JOE SOME TOWN\r\n";

// The program from PARMS.ZQ on, until the script runs out of input.
void run_until_script_ends(TestProgram& t) {
  t.fs.put("PARMS.ZQ", testing::kParms);
  t.fs.add_directory(testing::kWpDir);
  // Running out of input is the expected end, and it leaves the screen and cursor as they were at
  // the unanswered prompt. A normal return means the program quit, which fails the test.
  try {
    run_program(t.p);
    FAIL() << "the program ended";
  } catch (const ScriptEnded&) {
  }
}

TEST(OtherFilePrompts, AskForTheNameAtRow22ThenForTheFormat) {
  TestProgram t;
  t.console.keys("O");
  run_until_script_ends(t);
  EXPECT_EQ(t.row(25), kNamePrompt);
  EXPECT_EQ(t.screen().row(), 22);
  EXPECT_EQ(t.screen().col(), 20);

  // A second station goes one answer further. The lower-case o must work like O, and the typed
  // name shows from column 20, after 19 blanks.
  TestProgram typed;
  typed.console.keys("o");
  typed.console.line("C:\\IN\\SOME.TXT");
  run_until_script_ends(typed);
  EXPECT_EQ(typed.row(22), std::string(19, ' ') + "C:\\IN\\SOME.TXT");
  EXPECT_EQ(typed.row(25), kFormatPrompt);
}

TEST(OtherFilePrompts, AnUnknownFormatKeyAsksForTheNameAgain) {
  for (const char* key : {"X", "1", "\r", " ", "E"}) {
    TestProgram t;
    t.console.keys("O");
    // No such file is put on this station: the name is asked for again before anything is opened.
    t.console.line("C:\\ZQ\\USER.ZQ");
    t.console.keys(key);
    run_until_script_ends(t);
    // The key is shown as its code, so that the carriage return and the blank can be told apart in
    // a failure message.
    EXPECT_EQ(t.row(25), kNamePrompt) << int(key[0]);
    EXPECT_EQ(t.screen().row(), 22);
    EXPECT_EQ(t.screen().col(), 20);
    EXPECT_EQ(t.p.RUN_COUNT, 0);
  }
}

TEST(OtherFilePrompts, QAtTheFormatPromptReturnsToTheMenu) {
  for (const char* key : {"Q", "q"}) {
    TestProgram t;
    // With a real record on file, an import started by mistake would move USER_RECORD_NO from 0.
    t.fs.put(testing::kUserFile, testing::user_file({{"N0CALL", "JOE", "N0XYZ", ""}}));
    t.console.keys("O");
    t.console.line(testing::kUserFile);
    t.console.keys(key);
    run_until_script_ends(t);
    EXPECT_EQ(t.row(25), kMenuPrompt);
    EXPECT_EQ(t.p.USER_RECORD_NO, 0);
    EXPECT_EQ(t.p.RUN_COUNT, 0);
  }
}

TEST(OtherFilePrompts, TakesQTypedAsTheNameAsAFileName) {
  TestProgram t;
  testing::set_up_station(t);
  t.fs.put("Q", kTovakLine);
  t.console.line("Q");
  t.console.keys("T");
  testing::in_job(t.p, [&] { testing::other_file_as_asked(t.p); });
  EXPECT_EQ(t.p.CURRENT_FILE_NAME, "Q");
  EXPECT_EQ(testing::rows_starting(t, "Checking "), (std::vector<std::string>{"Checking C~N0CALL"}));
}

TEST(ImportSetUp, AMissingFileShowsCantFindAndTheNameAndIsNotCreated) {
  struct Case {
    const char* format;  // "" for U or H from the menu
    const char* name;
    void (*job)(Program&);
  } cases[] = {
      {"U", "C:\\IN\\NOFILE.ZQ", testing::other_file_as_asked},
      {"H", "Q", testing::other_file_as_asked},
      {"T", "C:\\IN\\TOVAK.TXT", testing::other_file_as_asked},
      {"M", "msys.txt", testing::other_file_as_asked},
      {"", "C:\\ZQ\\USER.ZQ", import_user_file},
      {"", "C:\\ZQ\\HLOOKUP.ZQ", import_lookup_file},
  };
  for (const Case& c : cases) {
    TestProgram t;
    testing::set_up_station(t);
    // The directory exists, so the failure is about the file and not its path.
    t.fs.add_directory("C:\\IN");
    // set_up_station puts a lookup file but no user file, so only the lookup job needs its file
    // taken away.
    if (c.job == import_lookup_file) t.fs.remove(testing::kLookupFile);
    if (*c.format) {
      t.console.line(c.name);
      t.console.keys(c.format);
    }
    try {
      // Called without in_job, so that the Failure reaches this test, which then draws the error
      // screen itself.
      c.job(t.p);
      ADD_FAILURE() << "no failure for " << c.name;
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, error::kFileNotFound) << c.name;
      show_error_screen(t.p, f.number);
    }
    EXPECT_EQ(t.row(23), std::string("Cant find ") + c.name);
    EXPECT_FALSE(t.fs.has(c.name)) << c.name;
  }
}

TEST(ImportScreen, PlainImportsPromiseToSpeedUpAndAllOfferToStop) {
  const std::string speed_up =
      std::string(7, ' ') + " Program will speed up as Hier. addresses are found & recorded";
  const std::string stop = std::string(19, ' ') + "           Hit any key to stop";
  struct Case {
    void (*job)(Program&);
    std::string row11;
  } cases[] = {{import_lookup_file, speed_up}, {import_user_file, ""}};
  for (const Case& c : cases) {
    TestProgram t;
    testing::set_up_station(t);
    // Empty sources file nothing, so the import screen stays as it was drawn.
    t.fs.put(testing::kLookupFile, "");
    t.fs.put(testing::kUserFile, "");
    // Old text that the import must clear; the loop over rows 1 to 24 below would find it.
    t.screen().locate(3, 1);
    t.screen().write("menu text");
    c.job(t.p);
    // The line end on the status row has scrolled the screen by one row.
    EXPECT_EQ(t.row(11), c.row11);
    EXPECT_EQ(t.row(25), stop);
    for (int r = 1; r <= 24; ++r) {
      if (r != 11) {
        EXPECT_EQ(t.row(r), "") << r;
      }
    }
  }
}

TEST(ImportSetUp, OtherReadsATextFileFromItsStart) {
  TestProgram t;
  testing::set_up_station(t);
  // Position 500 lies beyond the 68 bytes of kTovakLine, so an import that kept it would miss the
  // line. After a right start the position ends at 68.
  t.p.TEXT_POSITION = 500;
  t.p.SOURCE_LINE = "left from an earlier import\r\n";
  t.fs.put("TOVAK.TXT", kTovakLine);
  t.console.line("TOVAK.TXT");
  t.console.keys("t");
  testing::in_job(t.p, [&] { testing::other_file_as_asked(t.p); });
  EXPECT_EQ(testing::rows_starting(t, "Checking "), (std::vector<std::string>{"Checking C~N0CALL"}));
  EXPECT_EQ(t.p.TEXT_POSITION, static_cast<std::int64_t>(kTovakLine.size()));
}

TEST(ImportSetUp, QAtAPauseEndsTheImportAndTheMenuFollows) {
  TestProgram t;
  std::string lines;
  for (const char* call : {"N0AAA", "N0BBB", "N0CCC"}) lines += std::string(call) + "    .#ABC\r\n";
  t.fs.put(testing::kLookupFile, lines);
  t.console.keys("H");
  // The key found at the first poll pauses the import, and the queued Q answers the pause. One of
  // the three lines has been counted by then, hence a RUN_COUNT of 1.
  t.console.key_at_poll(1, 'x');
  t.console.keys("Q");
  run_until_script_ends(t);
  EXPECT_EQ(t.row(25), kMenuPrompt);
  EXPECT_EQ(t.p.RUN_COUNT, 1);
  EXPECT_EQ(t.p.RUN_MODE, 0);
}

}  // namespace
}  // namespace plovan
