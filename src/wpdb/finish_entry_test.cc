/*
 * Calls finish_entry with scripted keys and checks the flags, the status row and the cursor it
 * leaves; the last test reaches it through file_entry.
 */
#include <gtest/gtest.h>

#include "testing/test_program.h"
#include "wpdb/filing.h"

namespace plovan {
namespace {

const std::string kPrompt = "                         Hit any key to continue or <Q>uit";
const std::string kRunning = "                             Hit any key to stop";

TEST(FinishEntry, EmptiesTheEntryAndGoesBackWithoutAKeyWaiting) {
  testing::TestProgram t;
  t.p.arm(Response::SKIP_ENTRY);
  t.p.entry.C = "C~W1ABC ";
  t.p.FROM_MERGE = true;
  finish_entry(t.p);
  EXPECT_EQ(t.p.entry.C, "");
  EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
  EXPECT_FALSE(t.p.FROM_MERGE);
  EXPECT_EQ(t.row(25), "");
  // One poll per entry; without a waiting key the status row stays untouched.
  EXPECT_EQ(t.console.polls(), 1);

  t.p.FROM_REJECT = true;
  finish_entry(t.p);
  EXPECT_FALSE(t.p.FROM_REJECT);
}

TEST(FinishEntry, PausesOnAWaitingKeyAndGoesOnForAnyKeyButQ) {
  testing::TestProgram t;
  t.p.FROM_REJECT = true;
  t.screen().locate(12, 7);
  t.console.key_at_poll(1, 'x');
  // The key that starts the pause does not answer it: a second one is read, and both are used up
  // by the end.
  t.console.keys(" ");
  finish_entry(t.p);
  EXPECT_EQ(t.screen().row_text(25), kRunning + std::string(80 - kRunning.size(), ' '));
  EXPECT_EQ(t.screen().row(), 11);  // the row above the one it stood on
  EXPECT_EQ(t.screen().col(), 7);
  EXPECT_FALSE(t.p.FROM_REJECT);
  EXPECT_FALSE(t.console.input_left());
}

TEST(FinishEntry, QAtThePauseEndsTheRun) {
  // The answer is compared with 'Q' alone, so the small letter must arrive as a capital.
  for (char quit : {'q', 'Q'}) {
    testing::TestProgram t;
    t.console.key_at_poll(1, 'k');
    t.console.keys(std::string(1, quit));
    EXPECT_THROW(finish_entry(t.p), BackToMenu);
    EXPECT_EQ(t.row(25), kPrompt);
    EXPECT_EQ(t.screen().col(), 80);  // padded to 79 characters, without a line end
  }
}

TEST(FinishEntry, IsWhereAFiledEntryOffersThePause) {
  testing::TestProgram t;
  t.p.WP_FILE_SIZE = 32000;
  t.p.entry.C = "C~W1ABC ";
  t.p.entry.Q = "Q~W1XYZ ";
  t.console.key_at_poll(1, 'k');
  t.console.keys("Q");
  // BackToMenu passes out through the job, yet the entry already filed must still reach the disk.
  EXPECT_THROW(testing::in_job(t.p, [&] { file_entry(t.p); }), BackToMenu);
  EXPECT_EQ(t.fs.content("0C.WP"), "C~W1ABC Q~W1XYZ \r\n") << "filed before the pause";
  EXPECT_EQ(t.row(25), kPrompt);
}

}  // namespace
}  // namespace plovan
