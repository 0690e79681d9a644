/*
 * Checks the banner and the status row by drawing them on a test screen and reading its rows back.
 */
#include "shell/banner.h"

#include <gtest/gtest.h>

#include <string>

#include "testing/test_program.h"

namespace plovan {
namespace {

using testing::TestProgram;

// The text before the directory has 24 characters. The expected columns agree with 40 less half
// the line's length, a half going to the even number: 33 characters give 23.5 and column 24, 77
// give 1.5 and column 2. From 79 on the result would fall below 1, so column 1 is used.
TEST(Banner, CentresTheWpDirectoryLineAndStartsOverlongOnesInColumnOne) {
  struct Case {
    std::string dir;
    int column;
  } cases[] = {{"", 28},
               {"C:\\ZQ\\WP\\", 24},
               {std::string(53, 'D'), 2},
               {std::string(54, 'D'), 1},
               {std::string(55, 'D'), 1},
               {std::string(60, 'D'), 1}};
  for (const Case& c : cases) {
    TestProgram t;
    t.p.ZQWPAG_DIR = c.dir;
    show_banner(t.p);
    std::string row = t.screen().row_text(6);
    EXPECT_EQ(row.find("Files will be placed in "), static_cast<std::size_t>(c.column - 1)) << c.dir;
  }
}

// Only an upper-case "S" selects SMALL; an empty type and a small "s" show the other text.
TEST(Banner, NamesTheCapacityFormat) {
  struct Case {
    const char* type;
    const char* text;
    int column;
  } cases[] = {{"S", " Your system is set up with the SMALL capacity format ", 13},
               {"M", " Your system is set up with the MASTER/LARGE capacity format ", 10},
               {"", " Your system is set up with the MASTER/LARGE capacity format ", 10},
               {"s", " Your system is set up with the MASTER/LARGE capacity format ", 10}};
  for (const Case& c : cases) {
    TestProgram t;
    t.p.WP_FILE_TYPE = c.type;
    show_banner(t.p);
    EXPECT_EQ(t.screen().row_text(7).substr(c.column - 1, std::string(c.text).size()), c.text);
    EXPECT_EQ(t.row(4), "    Plovan V2.12I :   Wpage utility");
    EXPECT_EQ(t.row(5), std::string(28, ' ') + " ZQwhite Page Maker");
  }
}

// The row starts full of x, so what show_status leaves alone can be seen: the x in column 80. The
// 19 characters start in column 30, which puts the cursor at 49.
TEST(StatusRow, CentresItsTextAndBlanksTheRest) {
  TestProgram t;
  t.screen().locate(25, 1);
  t.screen().write(std::string(80, 'x'));
  show_status(t.p, "Hit any key to stop");
  EXPECT_EQ(t.screen().row_text(25),
            std::string(29, ' ') + "Hit any key to stop" + std::string(31, ' ') + "x");
  EXPECT_EQ(t.screen().col(), 49);
}

}  // namespace
}  // namespace plovan
