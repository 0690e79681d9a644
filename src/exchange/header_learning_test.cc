/*
 * Checks what the R: lines and the sender of a message teach a station, by the WP files left after
 * an import. The table runs import_with_headers on one message over given files; the later tests
 * go through the command on the demo station and look at the bare update lines. The expected files
 * rest on the merge's date rule: a line replaces the one on file only when its date is newer.
 */
#include "exchange/header_learning.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "exchange/message_lines.h"
#include "testing/case_name.h"
#include "testing/station.h"
#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

using plovan::testing::TestProgram;
using plovan::testing::wp_file;

const std::string kMessage = "C:\\IN\\MAIL.TXT";

// Both maps go from a callsign's last character to the content of its WP file. Files not named in
// |after| are not compared, and "" there says that nothing was filed.
struct LearningCase {
  const char* what;
  std::map<char, std::string> before;  // by the callsign's last character
  std::string message;
  std::string types;
  std::map<char, std::string> after;
};

void PrintTo(const LearningCase& c, std::ostream* os) { *os << c.what; }

class Learnt : public ::testing::TestWithParam<LearningCase> {};

TEST_P(Learnt, FilesAsTheMergeWould) {
  const LearningCase& c = GetParam();
  TestProgram t;
  plovan::testing::set_up_station(t);
  for (const auto& [last, content] : c.before) t.fs.put(wp_file(last), content);
  t.fs.put(kMessage, c.message);
  MessageLines source(t.fs.open(kMessage, OpenMode::kRead));
  UpdateCounts counts;
  // The date passed as tomorrow lies far beyond those in the table, so no line is passed over for
  // being in the future.
  testing::in_job(t.p, [&] { import_with_headers(t.p, source, c.types, "801231", counts); });
  for (const auto& [last, content] : c.after)
    EXPECT_EQ(t.fs.content(wp_file(last)), content) << wp_file(last);
}

// Two boards carried it: W5BBS first (the bottom line), K5HUB after it.
const std::string kCarried =
    "SP ALL @ WW < K1ABC-7\r\nHello\r\n"
    "R:261203/0800Z @:K5HUB.#NTX.TX.USA.NA #:99\r\n"
    "R:261202/2359Z @:W5BBS.#NTX.TX.USA.NA [Fort Worth] Z:76101 $:B1\r\n\r\nText\r\n/EX\r\n";
const std::string kW5bbs = "C~W5BBS Q~W5BBS.#NTX.TX.USA.NA O~261202 Z~76101 L~Fort Worth \r\n";
// The same date as kW5bbs but a name in place of the ZIP and QTH, which shows whether the header's
// line took its place.
const std::string kNamed = "C~W5BBS Q~W5BBS.#NTX.TX.USA.NA O~261202 N~Walt \r\n";

// In kCarried the bottom line is W5BBS of 261202 and the top one K5HUB of 261203. K1ABC-7 is
// therefore filed without its SSID at W5BBS with the date 261202, and only when G is among the
// types. A newer header replaces the whole line: Walt's name is gone afterwards and not merged in.
INSTANTIATE_TEST_SUITE_P(
    Table, Learnt,
    ::testing::Values(
        LearningCase{"each board of the R lines is added with its date address QTH and ZIP",
                     {},
                     kCarried,
                     "UI",
                     {{'S', kW5bbs}, {'B', "C~K5HUB Q~K5HUB.#NTX.TX.USA.NA O~261203 \r\n"}, {'C', ""}}},
        LearningCase{"the sender is guessed at home at the bottom board only with the types UGI",
                     {},
                     kCarried,
                     "UGI",
                     {{'C', "C~K1ABC Q~W5BBS.#NTX.TX.USA.NA O~261202 \r\n"}}},
        LearningCase{"a board's line of the same date on file stays",
                     {{'S', kNamed}},
                     kCarried,
                     "UI",
                     {{'S', kNamed}}},
        LearningCase{"an older header does not replace a newer line",
                     {{'S', "C~W5BBS Q~W5BBS.#NTX.TX.USA.NA O~261205 N~Walt \r\n"}},
                     kCarried,
                     "UI",
                     {{'S', "C~W5BBS Q~W5BBS.#NTX.TX.USA.NA O~261205 N~Walt \r\n"}}},
        LearningCase{"a newer header replaces an older line",
                     {{'S', "C~W5BBS Q~W5BBS O~251231 N~Walt \r\n"}},
                     kCarried,
                     "UI",
                     {{'S', kW5bbs}}},
        LearningCase{
            "a board's SSID is left out and a lone older board gets its lookup address",
            {},
            "SP WP < K1ABC\r\nHi\r\nR:261201/0000 @:VE3RPT-1.#ON.CAN.NA\r\nR:261130/0000 @:W1ABC\r\n/EX\r\n",
            "UI",
            {{'T', "C~VE3RPT Q~VE3RPT.#ON.CAN.NA O~261201 \r\n"},
             {'C', "C~W1ABC Q~W1ABC.#NEB.MA.USA.NA O~261130 \r\n"}}},
        LearningCase{
            "the update lines of a message are filed beside what its headers teach",
            {},
            "From: K1ABC@W1ABC\r\nR:261201/0000 @:W1ABC.#NEB.MA.USA.NA\r\n\r\n"
            "On 261201 KA1XYZ/U @ W1ABC.#NEB.MA.USA.NA zip ? Kate ?\r\n",
            "UGI",
            {{'Z', "C~KA1XYZ Q~W1ABC.#NEB.MA.USA.NA O~261201 N~Kate \r\n"},
             {'C',
              "C~W1ABC Q~W1ABC.#NEB.MA.USA.NA O~261201 \r\nC~K1ABC Q~W1ABC.#NEB.MA.USA.NA O~261201 \r\n"}}}),
    plovan::testing::CaseName());

TEST(ImportUpdatesWithHeaders, LearnsTheDemoMessagesBoardsBesideItsUpdateLines) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", plovan::testing::demo_station_file("UPDATE.TXT"));
  plovan::testing::WpResult r =
      plovan::testing::run_wp(fs, {"import-updates", "--quiet", "--headers", "UPDATE.TXT"});
  // The 5 added, 0 replaced, 1 unchanged and 1 rejected make up the 7 taken; the 3 passed over
  // stand apart.
  EXPECT_EQ(r.out,
            "plovan-wp: import-updates UPDATE.TXT: 7 taken, 5 added, 0 replaced, 1 unchanged, 1 rejected, 3 "
            "passed over\n");
  // The board of the top R: line; W1ABC's own line of the same date is the bottom one's.
  EXPECT_TRUE(
      fs.content("WP\\0Z.WP").starts_with("C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~261224 L~Springfield \r\n"));
  // The whole file is compared, so a second line for W1ABC would fail.
  EXPECT_EQ(fs.content("WP\\0C.WP"), "C~W1ABC Q~W1ABC.#NEB.MA.USA.NA O~261224 L~Boston \r\n");
}

TEST(LearntLines, AreTheUpdateLinesTheHeadersMake) {
  RouteLine r{"261201",   "1200", "W5BBS", "W5BBS.#NTX.TX.USA.NA", "A place named far longer than thirty",
              "123456789"};
  // The first 30 characters of the QTH end in the blank after "than", which is dropped too and
  // leaves 29; the ZIP loses its ninth digit.
  EXPECT_EQ(board_update_line(r),
            "On 261201 W5BBS/I @ W5BBS.#NTX.TX.USA.NA zip 12345678 ? A place named far longer than");
  // The QTH and ZIP belong to the board and not to the sender, so they stay unknown here.
  EXPECT_EQ(sender_update_line("K1ABC-7", r), "On 261201 K1ABC/G @ W5BBS.#NTX.TX.USA.NA zip ? ? ?");
}

}  // namespace
}  // namespace plovan::wp
