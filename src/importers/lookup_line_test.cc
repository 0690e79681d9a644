/*
 * Checks how one lookup line becomes an entry and what an import of the whole lookup file leaves
 * behind. The first two tests call take_lookup_line directly. The others set up a station, put a
 * lookup file into t.fs, run import_lookup_file through in_job, and then read back the WP files,
 * the screen rows or the run's counter.
 */
#include "importers/lookup_line.h"

#include <gtest/gtest.h>

#include "importers/jobs.h"
#include "shell/program.h"
#include "testing/station.h"

namespace plovan {
namespace {

using testing::TestProgram;

TEST(LookupLine, TakesTheBoardFromColumnsOneToEightAndItsRouteFromNine) {
  struct Case {
    const char* line;
    const char* c;
    const char* q;
  } cases[] = {
      {"N0XYZ   .#ABC.DE.USA.NA", "C~N0XYZ ", "Q~N0XYZ.#ABC.DE.USA.NA "},
      {"N0XYZ-1 .#ABC.DE.USA.NA", "C~N0XYZ ", "Q~N0XYZ-1.#ABC.DE.USA.NA "},
      {"N0XYZ      .#ABC.DE.USA.NA  ", "C~N0XYZ ", "Q~N0XYZ.#ABC.DE.USA.NA "},
      {"N0XYZ   .#ABC.DE.USA.NA old board", "C~N0XYZ ", "Q~N0XYZ.#ABC.DE.USA.NA old board "},
      // A callsign running into column 9 goes on in the Q~ field.
      {"VE3ABCDEF.#ON.CAN.NA", "C~VE3ABCDE ", "Q~VE3ABCDEF.#ON.CAN.NA "},
      {" N0XYZ  .#ABC", "C~N0XYZ ", "Q~N0XYZ.#ABC "},
      {"N0XYZ   ", "C~N0XYZ ", "Q~N0XYZ "},
      {"        ", "C~ ", "Q~ "},
      {"              ", "C~ ", "Q~ "},
      {"n0xyz   .#abc", "C~n0xyz ", "Q~n0xyz.#abc "},
  };
  for (const Case& c : cases) {
    WpEntry e;
    // Stands for a name left by the line before: one entry is filled again and again, so a field
    // the lookup line lacks has to be emptied.
    e.N = "N~LEFT OVER ";
    ASSERT_TRUE(take_lookup_line(c.line, e)) << c.line;
    EXPECT_EQ(e.C, c.c) << c.line;
    EXPECT_EQ(e.Q, c.q) << c.line;
    // A lookup line carries no date, so the entry gets the fixed kNoDate.
    EXPECT_EQ(e.O, "O~810101 ");
    EXPECT_EQ(e.E + e.N + e.Z + e.L, "");
  }
}

TEST(LookupLine, DropsALineShorterThanEightCharacters) {
  // "N0XYZ.#" has 7 characters, one short of the callsign columns. Length alone decides: eight
  // blanks are taken and give "C~ ".
  for (const char* line : {"", "N0XYZ", "N0XYZ.#"}) {
    WpEntry e;
    EXPECT_FALSE(take_lookup_line(line, e)) << line;
  }
}

// The station's lookup file with an empty line, a short line and a Ctrl-Z
// before a last board.
const char* const kLookupLines =
    "N0XYZ    .#ABC.DE.USA.NA\r\n"
    "\r\n"
    "W1ABC-1  .#NEB.MA.USA.NA\r\n"
    "K9ZZ\r\n"
    "\x1A"
    "K9ZZZ    .#IL.USA.NA\r\n";

TEST(LookupFileImport, FilesEveryBoardUpToCtrlZ) {
  TestProgram t;
  testing::set_up_station(t);
  t.fs.put(testing::kLookupFile, kLookupLines);
  testing::in_job(t.p, [&] { import_lookup_file(t.p); });
  EXPECT_EQ(t.p.RUN_MODE, 0);
  EXPECT_EQ(t.p.CURRENT_FILE_NAME, testing::kLookupFile);
  // K9ZZZ would belong in this file too, so its exact content also shows that reading stopped at
  // the Ctrl-Z.
  EXPECT_EQ(t.fs.content(testing::wp_file('Z')), "C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~810101 \r\n");
  // The file goes by the last letter of the callsign without its SSID: W1ABC-1 is filed under C,
  // while its Q~ field keeps the "-1".
  EXPECT_EQ(t.fs.content(testing::wp_file('C')), "C~W1ABC Q~W1ABC-1.#NEB.MA.USA.NA O~810101 \r\n");
  EXPECT_EQ(testing::rows_starting(t, "Checking "),
            (std::vector<std::string>{"Checking C~N0XYZ", "Checking C~W1ABC"}));
}

TEST(LookupFileImport, ASecondRunChangesNoFile) {
  TestProgram t;
  testing::set_up_station(t);
  t.fs.put(testing::kLookupFile, kLookupLines);
  testing::in_job(t.p, [&] { import_lookup_file(t.p); });
  std::vector<std::pair<std::string, std::string>> before;
  // Names are kept with the contents, so a file added or lost by the second run shows up as well.
  for (const std::string& name : t.fs.names()) before.emplace_back(name, t.fs.content(name));
  testing::in_job(t.p, [&] { import_lookup_file(t.p); });
  std::vector<std::pair<std::string, std::string>> after;
  for (const std::string& name : t.fs.names()) after.emplace_back(name, t.fs.content(name));
  EXPECT_EQ(after, before);
  EXPECT_TRUE(testing::rows_starting(t, "Add ").empty());
  EXPECT_TRUE(testing::rows_starting(t, "Edit ").empty());
}

TEST(LookupFileImport, AnEmptyFileEndsWithoutAnEntry) {
  TestProgram t;
  testing::set_up_station(t);
  t.fs.put(testing::kLookupFile, "");
  testing::in_job(t.p, [&] { import_lookup_file(t.p); });
  EXPECT_EQ(t.p.RUN_COUNT, 0);
}

}  // namespace
}  // namespace plovan
