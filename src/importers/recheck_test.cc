/*
 * Runs the reject re-check as the menu does, with the path typed at the test console, and judges
 * it by the screen, the WP files and the failures thrown. A line passes through validate_entry,
 * the re-check's own digit and "." tests, the lookup and the filing, and the cases stop at
 * different points on that way. Each test, and each case in a table, starts from a new
 * TestProgram, so no entry or screen row carries over.
 */
#include "importers/recheck.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/error_screen.h"
#include "testing/menu_jobs.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

using testing::TestProgram;

// The lookup file lies outside the WP directory, so the search for filed entries by path prefix
// does not meet it.
constexpr const char* kLookupFile = "C:\\ZQ\\HLOOKUP.ZQ";
constexpr const char* kRejects = "B:\\KORVID.REJ";

// XY9HUB has no row here, so its lookup finds nothing. ABCDEFG1 has its only digit at the end:
// validate_entry calls it a bad QTH, while the re-check accepts it.
void set_up_station(TestProgram& t) {
  t.p.ZQWPAG_DIR = "C:\\ZQ\\WP\\";
  t.p.WP_FILE_SIZE = 32000;
  t.p.WP_FILE_TYPE = "S";
  t.p.H_LOOKUP_FILE = kLookupFile;
  t.fs.add_directory("C:\\ZQ\\WP");
  t.fs.put(kLookupFile,
           "W1XYZ   .#NE.MA.USA.NA\r\n"
           "AB1HUB  .#WC.CA.USA.NA\r\n"
           "ABCDEFG1 .#XX.USA.NA\r\n");
}

// Runs R on the reject file |content| under B:\ to its end.
void recheck(TestProgram& t, const std::string& content) {
  t.fs.put(kRejects, content);
  t.console.line("B:\\");
  testing::in_job(t.p, [&] { testing::recheck_as_asked(t.p); });
  EXPECT_FALSE(t.console.input_left());
  EXPECT_EQ(t.p.CURRENT_FILE_NAME, kRejects);
}

// Searches the whole screen, since messages scroll up from the row they were written on.
bool screen_holds(const TestProgram& t, const std::string& text) {
  return t.dump().find(text) != std::string::npos;
}

TEST(RecheckOpening, AsksForThePathOnRow24AndQReturnsAtOnce) {
  TestProgram t;
  set_up_station(t);
  t.console.line("Q");
  testing::in_job(t.p, [&] { testing::recheck_as_asked(t.p); });
  // The prompt's own line end and the Enter after Q each scrolled the
  // screen by one row.
  EXPECT_EQ(t.row(2), "    Plovan V2.12I :   Wpage utility");
  // Written on row 12 and moved up by the two scrolls.
  EXPECT_EQ(t.row(10), "This routine will check previously rejected files for proper QTH format");
  EXPECT_EQ(t.row(11), "Files to be checked must be in a KORVID.REJ file produced by the proper");
  EXPECT_EQ(t.row(12), "Korvid.exe program <C>lean command, this program will try to correct them");
  EXPECT_EQ(t.row(13), "After running this program you may wish to run <C>lean again & kill KORVID.REJ");
  EXPECT_EQ(t.row(19), std::string(11, ' ') + " Files will be placed in your C:\\ZQ\\WP\\ Directory");
  EXPECT_EQ(t.row(23), " What is the complete input path, as in C:\\ZQ\\  or Disk as in  B:  ?  <Q>uit");
  EXPECT_EQ(t.row(24), "");
  EXPECT_EQ(t.row(25), "");
  // recheck_rejects would have set this to the reject file's path, so the other name shows that Q
  // returned before it ran.
  EXPECT_EQ(t.p.CURRENT_FILE_NAME, "PARMS.ZQ");
}

TEST(RecheckRun, FilesOnlyTheLinesWhoseBoardTheLookupCompletes) {
  struct Case {
    const char* line;
    const char* validator_line;  // on row 23, before anything else
    const char* checking;        // the re-check's own line, if any
    // Name under the WP directory, or null when nothing may be filed. It follows the last
    // character of the stripped callsign: AB1CD goes to 0D.WP, and AB12-3, cut to AB, goes to
    // 0B.WP.
    const char* wp_file;
    const char* filed;
  } cases[] = {
      {"C~ABCDEF Q~AB1HUB O~950101", "Rejected  Bad callsign", nullptr, nullptr, nullptr},
      {"N~PAT Q~AB1HUB O~950101", "Rejected  Bad callsign", nullptr, nullptr, nullptr},
      {"C~AB1CD Q~NOWHERE O~950101", "Rejected  Bad QTH", nullptr, nullptr, nullptr},
      {"C~AB1CD O~950101", "Rejected  Bad QTH", nullptr, nullptr, nullptr},
      {"C~AB1CD Q~AB1HUB.#WC.CA.USA.NA O~950101", nullptr, nullptr, nullptr, nullptr},
      {"C~AB1CD Q~XY9HUB O~950101", nullptr, "Checking C~AB1CD @ Q~XY9HUB ", nullptr, nullptr},
      {"C~AB1CD Q~AB1HUB O~950101 N~PAT", nullptr, "Checking C~AB1CD @ Q~AB1HUB ", "0D.WP",
       "C~AB1CD Q~AB1HUB.#WC.CA.USA.NA O~950101 N~PAT \r\n"},
      // The re-check's own QTH test searches the whole field.
      {"C~AB1CD Q~ABCDEFG1 O~950101", "Rejected  Bad QTH", "Checking C~AB1CD @ Q~ABCDEFG1 ", "0D.WP",
       "C~AB1CD Q~ABCDEFG1.#XX.USA.NA O~950101 \r\n"},
      // A "-" suffix goes, with the digits before it; one of letters stays.
      {"C~AB1CD-1 Q~AB1HUB O~950101", nullptr, "Checking C~AB1CD @ Q~AB1HUB ", "0D.WP",
       "C~AB1CD Q~AB1HUB.#WC.CA.USA.NA O~950101 \r\n"},
      {"C~ABCD-1 Q~AB1HUB O~950101", nullptr, "Checking C~ABCD @ Q~AB1HUB ", "0D.WP",
       "C~ABCD Q~AB1HUB.#WC.CA.USA.NA O~950101 \r\n"},
      {"C~AB12-3 Q~AB1HUB O~950101", nullptr, "Checking C~AB @ Q~AB1HUB ", "0B.WP",
       "C~AB Q~AB1HUB.#WC.CA.USA.NA O~950101 \r\n"},
      // Filed unchanged; the dash before its last character gives it no WP file.
      {"C~AB1CD-A Q~AB1HUB O~950101", nullptr, "Checking C~AB1CD-A @ Q~AB1HUB ", nullptr, nullptr},
  };
  for (const Case& c : cases) {
    TestProgram t;
    set_up_station(t);
    SCOPED_TRACE(c.line);
    recheck(t, std::string(c.line) + "\r\n");
    if (c.checking == nullptr) {
      // A skipped line may leave only the validator's message, on row 23 where the run puts the
      // cursor. Row 25 is left out because it holds the status line.
      for (int r = 1; r <= 24; ++r) {
        EXPECT_EQ(t.row(r), r == 23 && c.validator_line ? c.validator_line : "") << r;
      }
    } else {
      // A row of its own, with both fields' trailing blanks.
      std::string row = c.checking;
      // Padding to 80 columns and matching the line end as well makes the search fail if anything
      // else follows on that row.
      row.resize(80, ' ');
      EXPECT_TRUE(screen_holds(t, row + "\n"));
      if (c.validator_line != nullptr) {
        EXPECT_TRUE(screen_holds(t, c.validator_line));
      }
    }
    std::vector<std::string> wp_files;
    for (const std::string& name : t.fs.names()) {
      if (name.rfind("C:\\ZQ\\WP\\", 0) == 0) wp_files.push_back(name);
    }
    if (c.wp_file == nullptr) {
      // A WP file may exist after a run that filed nothing, so the test is that it is empty, not
      // that it is absent.
      for (const std::string& name : wp_files) EXPECT_EQ(t.fs.content(name), "") << name;
    } else {
      EXPECT_EQ(t.fs.content(std::string("C:\\ZQ\\WP\\") + c.wp_file), c.filed);
    }
    EXPECT_EQ(t.fs.content(kRejects), std::string(c.line) + "\r\n");
    // recheck_rejects raises this flag before file_entry; it must be down again once the job is
    // over.
    EXPECT_FALSE(t.p.FROM_REJECT);
  }
}

// The later date, 990101 against 900101, does not replace the entry on file. The heading and the
// empty line have no callsign digit and are skipped without ending the run. EF2GD also ends in D,
// so it is appended to the same file.
TEST(RecheckRun, AnEntryAlreadyOnFileIsLookedUpButLeavesItsFileAlone) {
  TestProgram t;
  set_up_station(t);
  const std::string on_file = "C~AB1CD Q~AB1HUB.#WC.CA.USA.NA O~900101 N~OLD \r\n";
  t.fs.put("C:\\ZQ\\WP\\0D.WP", on_file);
  recheck(t,
          "Korvid clean rejects\r\n"
          "C~AB1CD Q~AB1HUB O~990101 N~NEWER\r\n"
          "\r\n"
          "C~EF2GD Q~W1XYZ O~950101\r\n");
  EXPECT_EQ(t.fs.content("C:\\ZQ\\WP\\0D.WP"), on_file + "C~EF2GD Q~W1XYZ.#NE.MA.USA.NA O~950101 \r\n");
  EXPECT_TRUE(screen_holds(t, "Checking C~AB1CD @ Q~AB1HUB "));
  EXPECT_TRUE(screen_holds(t, "Checking C~EF2GD @ Q~W1XYZ "));
  EXPECT_EQ(t.p.RUN_MODE, 0);
  EXPECT_EQ(t.p.RUN_COUNT, 2);
}

// The reading loop is not entered, so only the status line appears and the keyboard is not polled.
TEST(RecheckRun, AnEmptyRejectFileReturnsAtOnce) {
  TestProgram t;
  set_up_station(t);
  recheck(t, "");
  for (int r = 1; r <= 24; ++r) EXPECT_EQ(t.row(r), "") << r;
  EXPECT_EQ(t.row(25), std::string(29, ' ') + "Hit any key to stop");
  EXPECT_EQ(t.console.polls(), 0);
}

// No separator is added to the path: C:\ZQ gives C:\ZQKORVID.REJ. A small q is taken as a path,
// not as the answer that quits. Only a directory that does not exist changes the error number.
TEST(RecheckFailure, AMissingRejectFileIsNamedWithItsPath) {
  struct Case {
    const char* path;
    int number;
    const char* message;
  } cases[] = {
      {"B:\\", error::kFileNotFound, "Cant find B:\\KORVID.REJ"},
      {"", error::kFileNotFound, "Cant find KORVID.REJ"},
      {"B:", error::kFileNotFound, "Cant find B:KORVID.REJ"},
      {"q", error::kFileNotFound, "Cant find qKORVID.REJ"},
      {"C:\\ZQ", error::kFileNotFound, "Cant find C:\\ZQKORVID.REJ"},
      {"C:\\NONE\\", error::kPathNotFound, "*** Tesmar *** ERROR # > 76 Message # >"},
  };
  for (const Case& c : cases) {
    TestProgram t;
    set_up_station(t);
    t.fs.add_directory("C:\\ZQ");
    t.console.line(c.path);
    SCOPED_TRACE(c.path);
    try {
      testing::in_job(t.p, [&] { testing::recheck_as_asked(t.p); });
      ADD_FAILURE() << "no failure";
    } catch (const Failure& f) {
      // The failure is caught by hand because its number is needed twice, for this check and for
      // drawing the error screen.
      EXPECT_EQ(f.number, c.number);
      EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
      show_error_screen(t.p, f.number);
      EXPECT_EQ(t.row(23), c.message);
    }
  }
}

// "Checking" is written before the lookup, so the first entry is on the screen although its lookup
// failed; the second must not appear. The recheck helper does not fit here, as its closing checks
// expect the job to return.
TEST(RecheckFailure, AFailingLookupEndsTheRun) {
  TestProgram t;
  set_up_station(t);
  t.fs.put(kLookupFile, "");
  t.fs.put(kRejects, "C~AB1CD Q~AB1HUB O~950101\r\nC~EF2GD Q~W1XYZ O~950101\r\n");
  t.console.line("B:\\");
  EXPECT_THROW(testing::in_job(t.p, [&] { testing::recheck_as_asked(t.p); }), Failure);
  EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
  EXPECT_TRUE(screen_holds(t, "Checking C~AB1CD @ Q~AB1HUB "));
  EXPECT_FALSE(screen_holds(t, "Checking C~EF2GD"));
}

}  // namespace
}  // namespace plovan
