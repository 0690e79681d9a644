/*
 * Checks how take_tovak_line turns one text line into a WpEntry, and how an import of such lines
 * files them. The tests build lines with tovak(), which starts from one good line and swaps in the
 * fields a case is about. The TovakImport tests go through import_tovak, which runs the whole job
 * on a test program, and then look at its files, screen rows and format flags.
 */
#include "importers/tovak_line.h"

#include <gtest/gtest.h>

#include "importers/jobs.h"
#include "shell/program.h"
#include "testing/menu_jobs.h"
#include "testing/station.h"

namespace plovan {
namespace {

using testing::TestProgram;

// The example line with fields |changes| (number, text) put in.
std::string tovak(std::initializer_list<std::pair<int, std::string>> changes = {}) {
  // Entry 0 is a filler, so that an index is the field's number, 1 to 12.
  std::string fields[13] = {
      "",         "N0CALL.#ABC.DE.USA.NA", "X", "920315", "X", "X", "X", "X", "X", "N0XYZ", "12345", "JOE",
      "SOME TOWN"};
  for (const auto& [k, text] : changes) fields[k] = text;
  std::string line = fields[1];
  for (int k = 2; k <= 12; ++k) line += " " + fields[k];
  return line + "\r\n";
}

TEST(TovakLine, TakesTheExampleLine) {
  WpEntry e;
  ASSERT_TRUE(take_tovak_line(tovak(), e));
  EXPECT_EQ(e.C, "C~N0CALL ");
  // Q~ joins field 9 with field 1 from its first dot on: N0XYZ and .#ABC.DE.USA.NA.
  EXPECT_EQ(e.Q, "Q~N0XYZ.#ABC.DE.USA.NA ");
  EXPECT_EQ(e.O, "O~920315 ");
  EXPECT_EQ(e.Z, "Z~12345 ");
  EXPECT_EQ(e.N, "N~JOE ");
  EXPECT_EQ(e.L, "L~SOME TOWN ");
  EXPECT_EQ(e.E, "");
}

TEST(TovakLine, DropsLinesThatDoNotFitTheFormat) {
  struct Case {
    const char* why;
    std::string line;
  } cases[] = {
      {"date of 5", tovak({{3, "92031"}})},
      {"date of 7", tovak({{3, "9203155"}})},
      {"two blanks before the date", tovak({{2, "X "}})},
      {"field 1 without a dot", tovak({{1, "N0CALL"}})},
      {"field 1 starting with a dot", tovak({{1, ".#ABC.DE"}})},
      {"a dash and no letter in field 1", tovak({{1, "12-3.45"}})},
      {"a dash and no letter in field 1", tovak({{1, "-1.#1"}})},
      {"a separator missing", "N0CALL.#ABC X 920315 X X X X X N0XYZ 12345 JOE\r\n"},
      {"no carriage return", "N0CALL.#ABC X 920315 X X X X X N0XYZ 12345 JOE TOWN\n"},
      {"no blank at all", "N0CALL.#ABC.DE.USA.NA\r\n"},
      {"a blank first", " " + tovak()},
  };
  for (const Case& c : cases) {
    WpEntry e;
    EXPECT_FALSE(take_tovak_line(c.line, e)) << c.why << ": " << c.line;
  }
}

TEST(TovakLine, KeepsADashSuffixWhenField1HasALetter) {
  WpEntry e;
  // The letters make the dash acceptable here; 12-3.45 in the test above has none and is dropped.
  ASSERT_TRUE(take_tovak_line(tovak({{1, "N0CALL-1.#ABC"}}), e));
  EXPECT_EQ(e.C, "C~N0CALL-1 ");
  EXPECT_EQ(e.Q, "Q~N0XYZ.#ABC ");
}

TEST(TovakLine, LeavesOutNameZipOrLocationStartingWithAQuestionMark) {
  // A question mark counts only at the start of a field: ?JOE leaves e.N empty, J?E is kept. Field
  // 12 runs to the end of the line, so its own blanks stay and one more closes the value.
  struct Case {
    std::string line;
    const char* n;
    const char* z;
    const char* l;
  } cases[] = {
      {tovak({{11, "?"}}), "", "Z~12345 ", "L~SOME TOWN "},
      {tovak({{11, "?JOE"}}), "", "Z~12345 ", "L~SOME TOWN "},
      {tovak({{11, "J?E"}}), "N~J?E ", "Z~12345 ", "L~SOME TOWN "},
      {tovak({{10, "?"}, {12, "?"}}), "N~JOE ", "", ""},
      {tovak({{12, "? SOMEWHERE"}}), "N~JOE ", "Z~12345 ", ""},
      // Empty fields keep their tag and blank.
      {tovak({{10, ""}, {11, ""}, {12, ""}}), "N~ ", "Z~ ", "L~ "},
      {tovak({{12, " SOME  TOWN "}}), "N~JOE ", "Z~12345 ", "L~ SOME  TOWN  "},
  };
  for (const Case& c : cases) {
    WpEntry e;
    ASSERT_TRUE(take_tovak_line(c.line, e)) << c.line;
    EXPECT_EQ(e.N, c.n) << c.line;
    EXPECT_EQ(e.Z, c.z) << c.line;
    EXPECT_EQ(e.L, c.l) << c.line;
  }
}

void import_tovak(TestProgram& t, const std::string& content) {
  // The file and the answers must be in place before the job starts, as it asks for them while it
  // runs.
  t.fs.put("C:\\IN\\TOVAK.TXT", content);
  t.console.line("C:\\IN\\TOVAK.TXT");
  t.console.keys("T");
  testing::in_job(t.p, [&] { testing::other_file_as_asked(t.p); });
}

TEST(TovakImport, FilesTheExampleLineExactly) {
  TestProgram t;
  testing::set_up_station(t);
  import_tovak(t, tovak());
  // The last letter of the callsign picks the file, L for N0CALL.
  EXPECT_EQ(t.fs.content(testing::wp_file('L')),
            "C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA O~920315 N~JOE Z~12345 L~SOME TOWN \r\n");
  EXPECT_EQ(t.p.RUN_MODE, 0);
  EXPECT_TRUE(t.p.TEXT_FORMAT);
  EXPECT_FALSE(t.p.MSYS_FORMAT);
}

TEST(TovakImport, DropsALineLongerThanAWindowAndGoesOn) {
  TestProgram t;
  testing::set_up_station(t);
  // With 230 letters in field 12 the line is 279 bytes long, its line end included.
  std::string long_line = tovak({{1, "N0LONG.#ABC"}, {12, std::string(230, 'T')}});
  // The last line is cut after 40 bytes, at N0XY within field 9, so it has no line end and K9ZZZ
  // gets no Checking row.
  import_tovak(t, tovak() + long_line + tovak({{1, "W1ABC.#NEB.MA.USA.NA"}}) +
                      tovak({{1, "K9ZZZ.#IL.USA.NA"}}).substr(0, 40));
  EXPECT_EQ(testing::rows_starting(t, "Checking "),
            (std::vector<std::string>{"Checking C~N0CALL", "Checking C~W1ABC"}));
  EXPECT_FALSE(t.fs.has(testing::wp_file('G')));
  EXPECT_EQ(t.screen().bells(), 0);
}

TEST(TovakImport, LookupFileAfterwardsIsReadAsLookupLines) {
  TestProgram t;
  testing::set_up_station(t);
  import_tovak(t, tovak());
  // The T import has left TEXT_FORMAT true, so this job has to clear it for itself.
  testing::in_job(t.p, [&] { import_lookup_file(t.p); });
  EXPECT_FALSE(t.p.TEXT_FORMAT);
  EXPECT_EQ(t.fs.content(testing::wp_file('Z')), "C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~810101 \r\n");
}

}  // namespace
}  // namespace plovan
