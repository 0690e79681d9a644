/*
 * Checks the error screen alone and then as part of run_program, with scripted keys and recorded
 * waits in place of a real terminal.
 */
#include "shell/error_screen.h"

#include <gtest/gtest.h>

#include "plovan/run.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

using testing::TestProgram;

// The last case pairs mode 3 with error 53 to show that the mode wins over the number.
TEST(ErrorScreen, ShowsOneOfThreeMessageLinesOnRow24) {
  struct Case {
    int run_mode;
    int number;
    const char* line;
  } cases[] = {
      {0, 53, "Cant find C:\\ZQ\\USER.ZQ"},
      {0, 52, "Cant find C:\\ZQ\\USER.ZQ"},
      {0, 76, "*** Tesmar *** ERROR # > 76 Message # >"},
      {0, 6, "*** Tesmar *** ERROR # > 6 Message # >"},
      {3, 53, "Wpage capacity exceeded make larger filesize or edit C:\\ZQ\\WP\\1C.WP"},
  };
  for (const Case& c : cases) {
    TestProgram t;
    t.p.CURRENT_FILE_NAME = "C:\\ZQ\\USER.ZQ";
    t.p.wp_file = "C:\\ZQ\\WP\\1C.WP";
    t.p.RUN_MODE = c.run_mode;
    // Shorter than every message in the table, so each message covers it whole.
    t.screen().locate(24, 1);
    t.screen().write("old text on row 24");
    show_error_screen(t.p, c.number);
    // The line end after the message scrolls it up to row 23.
    EXPECT_EQ(t.row(23), c.line);
    EXPECT_EQ(t.row(24), "");
    EXPECT_EQ(t.screen().bells(), 1);
    ASSERT_EQ(t.console.waits().size(), 1u);
    EXPECT_EQ(t.console.waits()[0], 4.0);
  }
}

// No keys are scripted, so the run ends with ScriptEnded, which is expected; the checks then look
// at the screen as it stood at that moment.
TEST(ErrorScreen, MissingParmsFileIsNamedAndTheMenuFollows) {
  TestProgram t;
  try {
    run_program(t.p);
  } catch (const ScriptEnded&) {
  }
  EXPECT_EQ(t.screen().bells(), 1);
  EXPECT_EQ(t.p.WP_FILE_SIZE, 0);
  EXPECT_EQ(t.row(25), "     Make from <R>eject <U>ser.ZQ <H>lookup.ZQ <O>ther <W>page <Q>uit?");
  EXPECT_EQ(t.row(5), std::string(27, ' ') + "Files will be placed in");
}

// One key has to serve both the wait and the menu: had the wait used it up, the menu would have no
// "Q" to return 0 for.
TEST(ErrorScreen, AKeyDuringTheWaitIsTheMenuChoice) {
  TestProgram t;
  t.console.keys("Q");  // pressed during the wait, taken by the menu
  EXPECT_EQ(run_program(t.p), 0);
  EXPECT_EQ(t.console.waits().size(), 1u);
}

}  // namespace
}  // namespace plovan
