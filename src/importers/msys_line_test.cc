/*
 * Checks the MSYS line reader at two levels. The column tests hand one built line to
 * take_msys_line and compare the tagged fields it leaves in a fresh WpEntry. The import tests put
 * whole files on the test file system, run the menu job and read the result from the WP files and
 * the screen rows. Both levels build their lines with msys, so its column widths must agree with
 * the reader's.
 */
#include "importers/msys_line.h"

#include <gtest/gtest.h>

#include "importers/jobs.h"
#include "shell/program.h"
#include "testing/menu_jobs.h"
#include "testing/station.h"

namespace plovan {
namespace {

using testing::TestProgram;

// Also cuts text longer than the width, so an oversized value cannot shift the columns after it.
std::string padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// An MSYS line: columns 1-7, 8-17, 19-38, 40-46, 47-53 and the date in 54-62.
std::string msys(const std::string& call, const std::string& name, const std::string& town,
                 const std::string& zip, const std::string& board, const std::string& date) {
  // The widths add up to 7 + 10 + 1 + 20 + 1 + 7 + 7 = 53, so a nine-character date ends at column
  // 62, the length from which a line counts as full.
  return padded(call, 7) + padded(name, 10) + " " + padded(town, 20) + " " + padded(zip, 7) +
         padded(board, 7) + date + "\r\n";
}

const std::string kExample = msys("N0CALL", "JOE", "SOME TOWN", "12345", "N0XYZ", "92-Mar-15");

TEST(MsysLine, TakesTheColumnsOfTheExample) {
  WpEntry e;
  take_msys_line(kExample, e);
  EXPECT_EQ(e.C, "C~N0CALL ");
  EXPECT_EQ(e.N, "N~JOE ");
  EXPECT_EQ(e.L, "L~SOME TOWN ");
  EXPECT_EQ(e.Z, "Z~12345 ");
  EXPECT_EQ(e.Q, "Q~N0XYZ ");
  EXPECT_EQ(e.O, "O~920315 ");
  EXPECT_EQ(e.E, "");
}

TEST(MsysLine, KeepsLeadingBlanksAndLeavesOutFieldsWithAQuestionMark) {
  WpEntry e;
  take_msys_line(msys(" N0CALL", "J?E", "?", "12 ?", "N0XYZ", "92-Mar-15"), e);
  EXPECT_EQ(e.C, "C~ N0CALL ");
  EXPECT_EQ(e.N, "");
  EXPECT_EQ(e.L, "");
  EXPECT_EQ(e.Z, "");
  EXPECT_EQ(e.Q, "Q~N0XYZ ");
}

// Every column, filled to each length from empty to its whole width with
// letters and blanks inside, is taken without its trailing blanks.
TEST(MsysLine, TakesEachColumnWithoutItsTrailingBlanksWhateverItsLength) {
  // The blanks at positions 3 and 9 make some prefixes end in one: length 3 is "AB ", which must
  // come back as "AB".
  const std::string letters = "AB CDEFG HIJKLMNOPQRST";
  struct Column {
    std::size_t width;
    std::string WpEntry::*field;
    const char* tag;
  } columns[] = {{7, &WpEntry::C, "C~"},
                 {10, &WpEntry::N, "N~"},
                 {20, &WpEntry::L, "L~"},
                 {7, &WpEntry::Z, "Z~"},
                 {7, &WpEntry::Q, "Q~"}};
  for (std::size_t c = 0; c < std::size(columns); ++c) {
    for (std::size_t n = 0; n <= columns[c].width; ++n) {
      std::string parts[5] = {"N0CALL", "JOE", "SOME TOWN", "12345", "N0XYZ"};
      // Parts and columns share one order, so c picks both the value to vary and the field to
      // read.
      parts[c] = letters.substr(0, n);
      WpEntry e;
      take_msys_line(msys(parts[0], parts[1], parts[2], parts[3], parts[4], "92-Mar-15"), e);
      std::string taken = parts[c];
      while (!taken.empty() && taken.back() == ' ') taken.pop_back();
      EXPECT_EQ(e.*columns[c].field, columns[c].tag + taken + " ") << columns[c].tag << n;
    }
  }
}

// A column cut in the middle keeps what is left of it: 50 bytes leave "N0XY" of the board, and 59
// leave "92-Mar" of the date, giving 9203. With no date at all the month still yields 01, hence
// "O~01 ". The last case has 61 bytes before its line end, one too few for a full line, so the CR
// after JOE ends it.
TEST(MsysLine, TakesMissingColumnsOfAShortLineAsEmpty) {
  struct Case {
    std::string line;
    const char* n;
    const char* q;
    const char* o;
  } cases[] = {
      {"N0CALL JOE\r\n", "N~JOE ", "Q~ ", "O~01 "},
      {kExample.substr(0, 50) + "\r\n", "N~JOE ", "Q~N0XY ", "O~01 "},
      {kExample.substr(0, 59) + "\r\n", "N~JOE ", "Q~N0XYZ ", "O~9203 "},
      {kExample.substr(0, 59) + "\n", "N~JOE ", "Q~N0XYZ ", "O~9203 "},
      {kExample.substr(0, 61) + "\r\n", "N~JOE ", "Q~N0XYZ ", "O~92031 "},
      {"\r\n", "N~ ", "Q~ ", "O~01 "},
      {kExample.substr(0, 10) + "\r" + kExample.substr(11, 50) + "\r\n", "N~JOE ", "Q~ ", "O~01 "},
  };
  for (const Case& c : cases) {
    WpEntry e;
    take_msys_line(c.line, e);
    EXPECT_EQ(e.N, c.n) << c.line;
    EXPECT_EQ(e.Q, c.q) << c.line;
    EXPECT_EQ(e.O, c.o) << c.line;
    std::string fields = e.C + e.N + e.L + e.Z + e.Q + e.O;
    EXPECT_EQ(fields.find_first_of("\r\n"), std::string::npos) << c.line;
  }
}

TEST(MsysLine, NamesTheMonthInAnyCase) {
  const char* months[] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN", "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 0; m < 12; ++m) {
    std::string expected = (m < 9 ? "0" : "") + std::to_string(m + 1);
    std::string mixed = {months[m][0], static_cast<char>(months[m][1] + 32), months[m][2]};
    std::string lower = {static_cast<char>(months[m][0] + 32), static_cast<char>(months[m][1] + 32),
                         static_cast<char>(months[m][2] + 32)};
    EXPECT_EQ(month_number(months[m]), expected);
    EXPECT_EQ(month_number(mixed), expected) << mixed;
    EXPECT_EQ(month_number(lower), expected) << lower;
  }
  // Neither a prefix nor a longer word matches: the whole text must be the three-letter name.
  for (const char* other : {"XYZ", "", "JA", "MARC", " MA"}) EXPECT_EQ(month_number(other), "01") << other;
}

// Path and key are queued before the job starts, because the job reads them while it runs.
void import_msys(TestProgram& t, const std::string& content) {
  t.fs.put("C:\\IN\\MSYS.TXT", content);
  t.console.line("C:\\IN\\MSYS.TXT");
  t.console.keys("m");
  testing::in_job(t.p, [&] { testing::other_file_as_asked(t.p); });
}

const std::string kLookingUp = "                     Looking up Hier.Address for ";

// The entry lands in the file for L, the last letter of N0CALL.
TEST(MsysImport, FilesTheExampleWithTheLookedUpAddress) {
  TestProgram t;
  testing::set_up_station(t);
  import_msys(t, kExample);
  EXPECT_EQ(t.fs.content(testing::wp_file('L')),
            "C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA O~920315 N~JOE Z~12345 L~SOME TOWN \r\n");
  EXPECT_EQ(testing::rows_starting(t, kLookingUp), (std::vector<std::string>{kLookingUp + "N0XYZ"}));
  EXPECT_TRUE(t.p.TEXT_FORMAT);
  EXPECT_TRUE(t.p.MSYS_FORMAT);
}

// Both lines are dropped, but only ABC gets as far as a lookup and its message; neither reaches
// "Checking ".
TEST(MsysImport, DropsAHomeBoardOfTwoCharactersWithoutALookup) {
  TestProgram t;
  testing::set_up_station(t);
  import_msys(t, msys("N0CALL", "JOE", "", "", "AB", "92-Mar-15") +
                     msys("N0CALL", "JOE", "", "", "ABC", "92-Mar-15"));
  EXPECT_EQ(testing::rows_starting(t, kLookingUp), (std::vector<std::string>{kLookingUp + "ABC"}));
  EXPECT_EQ(testing::rows_starting(t, "Rejected "),
            (std::vector<std::string>{"Rejected   no hier.address on file"}));
  EXPECT_TRUE(testing::rows_starting(t, "Checking ").empty());
}

// The empty lookup file makes both lookups fail, yet the second line is still tried. The reject
// re-check differs: there the first failure ends the run.
TEST(MsysImport, AFailingLookupDropsOnlyItsLine) {
  TestProgram t;
  testing::set_up_station(t);
  t.fs.put(testing::kLookupFile, "");
  import_msys(t, kExample + msys("W1AAA", "", "", "", "W1ABC", "93-Apr-01"));
  EXPECT_EQ(testing::rows_starting(t, kLookingUp),
            (std::vector<std::string>{kLookingUp + "N0XYZ", kLookingUp + "W1ABC"}));
  EXPECT_TRUE(testing::rows_starting(t, "Checking ").empty());
  EXPECT_EQ(t.screen().bells(), 0);
}

// With all 62 columns present the CR inside the name is data, not a line end, so the columns after
// it stay in place.
TEST(MsysImport, AFullLengthLineTakesEveryColumnAndFilesAStrayCrAsABlank) {
  TestProgram t;
  testing::set_up_station(t);
  import_msys(t, msys("N0CALL", "JO\rE", "SOME TOWN", "12345", "N0XYZ", "92-Mar-15"));
  EXPECT_EQ(t.fs.content(testing::wp_file('L')),
            "C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA O~920315 N~JO E Z~12345 L~SOME TOWN \r\n");
}

// The line is 62 + 200 + 2 = 264 bytes, more than the 200 of kTextWindow. The first window has no
// line feed; the next finds it at offset 63, so reading resumes at 200 + 63 + 1 = 264, the start
// of W1AAA's line.
TEST(MsysImport, DropsALineLongerThanAWindowAndGoesOn) {
  TestProgram t;
  testing::set_up_station(t);
  std::string long_line = kExample.substr(0, 62) + std::string(200, ' ') + "\r\n";
  import_msys(t, long_line + msys("W1AAA", "", "", "", "W1ABC", "93-Apr-01"));
  EXPECT_EQ(testing::rows_starting(t, "Checking "), (std::vector<std::string>{"Checking C~W1AAA"}));
  EXPECT_EQ(t.fs.content(testing::wp_file('A')), "C~W1AAA Q~W1ABC.#NEB.MA.USA.NA O~930401 N~ Z~ L~ \r\n");
}

}  // namespace
}  // namespace plovan
