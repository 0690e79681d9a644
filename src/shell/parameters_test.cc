/*
 * Checks how PARMS.ZQ turns into settings, with the file held in the test program's own file
 * system. The table of cases runs read_parameters on a text and compares five settings and the
 * error number, also when the read failed part-way. Three separate tests cover what a text alone
 * cannot set up: a file that cannot be opened, a read that fails, and a file name in another case.
 */
#include "shell/parameters.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "shell/error_screen.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

using testing::TestProgram;

struct Settings {
  std::string dir;
  // As it stands after the final rule, so 32000 also where the file gives no size.
  int size;
  std::string type;
  std::string lookup;
  std::string user;
};

struct ParmsCase {
  const char* what;
  std::string parms;
  Settings want;
  int failure = 0;  // the error number raised, 0 for none
};

// Failure messages name the case by its description.
void PrintTo(const ParmsCase& c, std::ostream* os) { *os << c.what; }

class ReadParameters : public ::testing::TestWithParam<ParmsCase> {};

TEST_P(ReadParameters, SetsTheSettingsAsTheFileSays) {
  const ParmsCase& c = GetParam();
  TestProgram t;
  t.fs.put("PARMS.ZQ", c.parms);
  int raised = 0;
  try {
    read_parameters(t.p);
  } catch (const Failure& f) {
    // Caught and noted rather than ending the test, so that the comparisons below also show which
    // settings a failed read had already stored.
    raised = f.number;
  }
  EXPECT_EQ(raised, c.failure);
  EXPECT_EQ(t.p.ZQWPAG_DIR, c.want.dir);
  EXPECT_EQ(t.p.WP_FILE_SIZE, c.want.size);
  EXPECT_EQ(t.p.WP_FILE_TYPE, c.want.type);
  EXPECT_EQ(t.p.H_LOOKUP_FILE, c.want.lookup);
  EXPECT_EQ(t.p.USER_FILE, c.want.user);
  EXPECT_EQ(t.p.CURRENT_FILE_NAME, "PARMS.ZQ");
}

// Five counted lines, exactly enough to stop the reading. Placed after the ";" lines they do no
// harm; placed before them, they leave those lines unread.
const std::string kFive = "ZQ_SIGN=x\r\nMSG_FILE=m\r\nMSG_DIR=d\r\nH_LOOKUP_FILE=h.zq\r\nUSER_FILE=u.zq\r\n";

// The five ZQ_SIGN lines show that repeats count, so USER_FILE=late stays unread. In the
// 60-character case two blanks and 58 letters fill the width, so "bcd" is cut off before trimming
// leaves the 58. In the overflow case the first line stores 100, then 32767.5 rounds to 32768 and
// raises error 6, so 100 stays and USER_FILE is not read.
INSTANTIATE_TEST_SUITE_P(
    EdgeCases, ReadParameters,
    ::testing::Values(
        ParmsCase{"empty file", "", {"", 32000, "S", "", ""}},
        ParmsCase{"a typical file",
                  ";ZQWPAG_DIR = C:\\ZQ\\WP\\\r\n;WP_FILE_SIZE = 1000\r\n;WP_FILE_TYPE = small\r\n" + kFive,
                  {"C:\\ZQ\\WP\\", 1000, "S", "H.ZQ", "U.ZQ"}},
        ParmsCase{"five counted lines first stop the reading",
                  kFive + ";ZQWPAG_DIR = C:\\ZQ\\WP\\\r\n;WP_FILE_TYPE = M\r\n;WP_FILE_SIZE = 5\r\n",
                  {"", 32000, "S", "H.ZQ", "U.ZQ"}},
        ParmsCase{"the same counted key five times stops the reading",
                  "ZQ_SIGN\r\nZQ_SIGN\r\nZQ_SIGN\r\nZQ_SIGN\r\nZQ_SIGN\r\nUSER_FILE=late\r\n",
                  {"", 32000, "S", "", ""}},
        ParmsCase{"keys in any case after leading blanks",
                  "  user_file = c:\\zq\\user.zq\r\n",
                  {"", 32000, "S", "", "C:\\ZQ\\USER.ZQ"}},
        ParmsCase{"only the first characters are compared",
                  "USER_FILES=a.zq\r\nMSG_DIRECTORY=x\r\n;zqwpag_dirs=wp\\\r\n",
                  {"WP\\", 32000, "S", "", "A.ZQ"}},
        ParmsCase{"tabs are not leading blanks", "\tUSER_FILE=a\r\n", {"", 32000, "S", "", ""}},
        ParmsCase{"a key line without = takes its own first 60 characters",
                  "USER_FILE C:\\X.ZQ\r\n",
                  {"", 32000, "S", "", "USER_FILE C:\\X.ZQ"}},
        ParmsCase{"a value is cut to 60 characters before it is trimmed",
                  "USER_FILE=  " + std::string(58, 'a') + "bcd\r\n",
                  {"", 32000, "S", "", std::string(58, 'A')}},
        ParmsCase{"WP_FILE_TYPE master", ";WP_FILE_TYPE = Master\r\n", {"", 32000, "M", "", ""}},
        ParmsCase{"WP_FILE_TYPE empty", ";WP_FILE_TYPE =\r\n", {"", 32000, "", "", ""}},
        ParmsCase{"WP_FILE_SIZE 0", ";WP_FILE_SIZE = 0\r\n", {"", 32000, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE not a number", ";WP_FILE_SIZE = many\r\n", {"", 32000, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE over the ceiling", ";WP_FILE_SIZE = 32767\r\n", {"", 32000, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE 32000", ";WP_FILE_SIZE = 32000\r\n", {"", 32000, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE stops at a comma", ";WP_FILE_SIZE = 12,000\r\n", {"", 12, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE halves to even", ";WP_FILE_SIZE = 2.5\r\n", {"", 2, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE 1.5", ";WP_FILE_SIZE = 1.5\r\n", {"", 2, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE with an exponent", ";WP_FILE_SIZE = 1E3\r\n", {"", 1000, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE negative stays", ";WP_FILE_SIZE = -10\r\n", {"", -10, "S", "", ""}},
        ParmsCase{"WP_FILE_SIZE of 32768 overflows",
                  ";WP_FILE_SIZE = 100\r\n;WP_FILE_SIZE = 32767.5\r\nUSER_FILE=u\r\n",
                  {"", 100, "S", "", ""},
                  6},
        ParmsCase{"the later semicolon line wins",
                  ";ZQWPAG_DIR = A\\\r\n;ZQWPAG_DIR = B\\\r\n",
                  {"B\\", 32000, "S", "", ""}},
        ParmsCase{"CR-only line ends", "USER_FILE=a\rH_LOOKUP_FILE=b\r", {"", 32000, "S", "B", "A"}},
        ParmsCase{"LF-only line ends and a last line without one",
                  "USER_FILE=a\nH_LOOKUP_FILE=b",
                  {"", 32000, "S", "B", "A"}},
        ParmsCase{
            "Ctrl-Z ends the file", "USER_FILE=a\r\n\x1aH_LOOKUP_FILE=b\r\n", {"", 32000, "S", "", "A"}}),
    [](const ::testing::TestParamInfo<ParmsCase>& param) {
      // Googletest accepts only letters, digits and underscores in these names and wants them
      // unique, so "WP_FILE_SIZE 1.5" becomes WP_FILE_SIZE_1_5; two descriptions that differ only
      // in punctuation would clash.
      std::string name;
      for (const char* c = param.param.what; *c; ++c)
        name += (std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_');
      return name;
    });

TEST(ReadParametersMissingFile, FailsWith53AndKeepsTheStartValues) {
  // Missing, or refused as no regular file (a FIFO, a directory).
  for (bool present_but_not_a_file : {false, true}) {
    TestProgram t;
    if (present_but_not_a_file) {
      t.fs.put("PARMS.ZQ", ";WP_FILE_TYPE = M\r\n");
      // The file exists, but opening it is refused with the access error, which read_parameters
      // has to turn into 53.
      t.fs.fail(MemoryFileSystem::Op::kOpen, error::kPathFileAccess);
    }
    try {
      read_parameters(t.p);
      FAIL() << "no failure";
    } catch (const Failure& f) {
      EXPECT_EQ(f.number, 53);
    }
    // Still 0 and not 32000: the failure left before the size rule was reached.
    EXPECT_EQ(t.p.WP_FILE_SIZE, 0);
    EXPECT_EQ(t.p.WP_FILE_TYPE, "S");
    EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
  }
}

TEST(ReadParametersFailingRead, KeepsWhatWasReadBeforeTheFailure) {
  TestProgram t;
  t.fs.put("PARMS.ZQ", ";WP_FILE_TYPE = M\r\n");
  // The open works here and the failure comes from the read, so the size rule is skipped and the
  // size stays 0.
  t.fs.fail(MemoryFileSystem::Op::kRead, 57);
  EXPECT_THROW(read_parameters(t.p), Failure);
  EXPECT_EQ(t.p.WP_FILE_SIZE, 0);
}

TEST(ReadParametersFileNames, MatchPARMSZQInAnyCase) {
  TestProgram t;
  // Stored in lower case while read_parameters asks for PARMS.ZQ, so the match rests on the file
  // system ignoring case.
  t.fs.put("parms.zq", "USER_FILE=x\r\n");
  read_parameters(t.p);
  EXPECT_EQ(t.p.USER_FILE, "X");
}

}  // namespace
}  // namespace plovan
