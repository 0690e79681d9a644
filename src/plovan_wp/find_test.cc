// plovan-wp find: each filter, the empty result in every form, and the
// dates it takes.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

// The four dates cover the cases of the date filters: a day of 1999, the all-zero date, a day of
// 2005 and a four-digit value that counts as no date. W2AB has a route without a state element, so
// that NJ is matched through "#NJ".
void put_station(MemoryFileSystem& fs) {
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n");
  fs.put("WP\\0B.WP",
         "C~W1AB Q~W1ABC.#NEB.MA.USA.NA O~991231 L~North Attleborough MA \r\n"
         "C~W2AB Q~W2XYZ.#NJ.USA.NA O~000000 L~Newark NJ \r\n"
         "C~W3AB Q~W3BBS.#EPA.PA.USA.NA O~050101 \r\n"
         "C~W4AB Q~W4BBS.#EPA.PA.USA.NA O~0501 \r\n");
}

// Takes the first word of each line of the columns form and skips its header. It does not suit CSV
// or JSON output, where no space ends the callsign.
std::vector<std::string> callsigns(const testing::WpResult& r) {
  std::vector<std::string> calls;
  for (const std::string& line : r.lines())
    if (!line.starts_with("CALLSIGN")) calls.push_back(line.substr(0, line.find(' ')));
  return calls;
}

// The found callsigns are compared in order, which is that of the lines in the WP file. "N?" finds
// all four because each route ends in NA; it does not match NEB, since "?" stands for exactly one
// character.
TEST(Find, TakesEachFilter) {
  struct Case {
    std::vector<std::string> words;
    std::vector<std::string> found;
  } cases[] = {
      {{"find", "--route", "NEB"}, {"W1AB"}},
      {{"find", "--route", "#NEB"}, {"W1AB"}},
      {{"find", "--route", "#epa"}, {"W3AB", "W4AB"}},
      {{"find", "--route", "N?"}, {"W1AB", "W2AB", "W3AB", "W4AB"}},
      {{"find", "--route", "NJ"}, {"W2AB"}},
      {{"find", "--qth", "attleboro"}, {"W1AB"}},
      {{"find", "--qth", "N*J"}, {"W2AB"}},
      // 000000 is older than every date, as the filing step reads it; a
      // date that is not six digits is no date.
      {{"find", "--since", "991231"}, {"W1AB", "W3AB"}},
      {{"find", "--since", "000101"}, {"W3AB"}},
      {{"find", "--before", "000101"}, {"W1AB", "W2AB"}},
      {{"find", "--since", "991231", "--before", "050101"}, {"W1AB"}},
      {{"find", "W?AB", "--route", "PA", "--since", "050101"}, {"W3AB"}},
  };
  for (const Case& c : cases) {
    // Uses the second and third word, so each case needs at least three.
    SCOPED_TRACE(c.words[1] + " " + c.words[2]);
    MemoryFileSystem fs;
    put_station(fs);
    testing::WpResult r = run_wp(fs, c.words);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(callsigns(r), c.found);
  }
}

// K* matches nothing because every callsign of the station begins with W. The output is compared
// whole, so a stray header or line end in any of the forms would show.
TEST(Find, GivesAnEmptyTableInEveryFormWhenNothingMatches) {
  struct Case {
    const char* format;
    const char* out;
  } cases[] = {
      {"columns", ""},
      {"csv", "callsign,home_bbs,route,date,name,zip,location,extra,file\r\n"},
      {"json", "[]\n"},
  };
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    put_station(fs);
    testing::WpResult r = run_wp(fs, {"find", "K*", "--format", c.format});
    EXPECT_EQ(r.status, 1) << c.format;
    EXPECT_EQ(r.out, c.out) << c.format;
  }
}

// Locations of every length the table keeps its cells in: short, just
// below and at its long form, beyond a block of cells, and bytes that are
// shown as characters of more than one byte.
TEST(Find, PadsEachColumnToItsWidestCellInCharactersAndKeepsEveryCellWhole) {
  // The last place is code page 437: 0x94, 0x8E and 0x99 are ö, Ä and Ö. Its 7 bytes come out as
  // 10 bytes of UTF-8 but still 7 characters, which tells padding by characters from padding by
  // bytes.
  const std::vector<std::string> places = {"Boston", std::string(253, 'a'), std::string(254, 'b'),
                                           std::string(70000, 'c'), "K\x94LN \x8E\x99"};
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n");
  std::string wp;
  for (std::size_t i = 0; i < places.size(); ++i)
    wp += "C~W" + std::to_string(i) + "AB Q~W1ABC.#NEB.MA.USA.NA O~991231 L~" + places[i] + "\r\n";
  fs.put("WP\\0B.WP", wp);

  testing::WpResult csv = run_wp(fs, {"find", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::vector<std::string> rows = csv.lines();
  // The header is row 0, so place i stands in row i + 1.
  ASSERT_EQ(rows.size(), places.size() + 1);
  // The converted place is checked by its UTF-8 form here; the loop below stops before it, because
  // its input bytes no longer occur in the output.
  EXPECT_NE(rows.back().find(",K\xC3\xB6LN \xC3\x84\xC3\x96,"), std::string::npos) << rows.back();
  // The two commas after the place enclose the empty extra field, so a cell cut short or run into
  // the next one fails the search.
  for (std::size_t i = 0; i + 1 < places.size(); ++i)
    EXPECT_NE(rows[i + 1].find("," + places[i] + ",,WP\\0B.WP\r"), std::string::npos) << i;

  // The file column starts at the same character on every line.
  testing::WpResult columns = run_wp(fs, {"find"});
  ASSERT_EQ(columns.status, 0) << columns.err;
  std::vector<std::size_t> starts;
  for (const std::string& line : columns.lines()) {
    // The last occurrence is wanted, since the file is the last column.
    std::size_t at = line.rfind(line.starts_with("CALLSIGN") ? "FILE" : "WP\\0B.WP");
    ASSERT_NE(at, std::string::npos) << line.substr(0, 80);
    starts.push_back(utf8_characters(std::string_view(line).substr(0, at)));
  }
  ASSERT_EQ(starts.size(), places.size() + 1);
  for (std::size_t start : starts) EXPECT_EQ(start, starts.front());
}

// The values fail for different reasons: month 13, 30 February, day 0, too few digits and a
// character that is no digit. Commands other than find are included because they take dates by the
// same rule.
TEST(DateOptions, TakeOnlyDaysOfTheCalendar) {
  const std::vector<std::vector<std::string>> commands = {
      {"find", "--since"}, {"find", "--before"}, {"export", "--since"}, {"purge", "--before"}};
  for (const char* date : {"991301", "990230", "990100", "9912", "99-231"}) {
    // The words are copied for each round, so the date appended below does not stay in the list
    // for the next one.
    for (std::vector<std::string> words : commands) {
      words.emplace_back(date);
      MemoryFileSystem fs;
      put_station(fs);
      testing::WpResult r = run_wp(fs, words);
      EXPECT_EQ(r.status, 64) << words[0] << " " << date;
      EXPECT_NE(r.err.find(std::string("takes a date YYMMDD, not ") + date), std::string::npos) << r.err;
    }
  }
}

// A partial answer is still printed, but the status is 1 even though an entry of the readable file
// was found, so a script cannot take it for a complete one.
TEST(ReadingCommands, FailNamingAWpFileTheyCannotReadAndShowTheOthers) {
  for (const char* command : {"find", "stats"}) {
    SCOPED_TRACE(command);
    MemoryFileSystem fs;
    fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n");
    fs.put("WP\\0A.WP", "C~K1AA Q~K1BBS.#X.NA O~950101 \r\n");
    fs.put("WP\\0L.WP", "C~K2AL Q~K2BBS.#X.NA O~950101 \r\n");
    // The reads: PARMS.ZQ (to its end), 0A.WP, 0L.WP.
    fs.fail(MemoryFileSystem::Op::kRead, error::kDeviceIo, 3);
    testing::WpResult r = run_wp(fs, {command});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("plovan-wp: WP\\0A.WP cannot be read: "), std::string::npos) << r.err;
    EXPECT_NE(r.out.find("0L.WP"), std::string::npos) << r.out;
  }
}

}  // namespace
}  // namespace plovan
