/*
 * Runs whole messages through import_updates on a test station and compares the WP files, the
 * counts and the screen it leaves. import_message does the shared work: it sets up the station,
 * stores the WP files and the message, imports it and returns the counts, so each test only
 * inspects the result. The table holds the filing rules as file contents before and after; the
 * tests behind it cover the counts, the reports, overlong lines and full WP files. Each run builds
 * its own TestProgram, so nothing carries over from one to the next.
 */
#include "exchange/update_filing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "exchange/message_lines.h"
#include "testing/case_name.h"
#include "testing/station.h"
#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

using plovan::testing::TestProgram;
using plovan::testing::wp_file;

const std::string kMessage = "C:\\IN\\UPDATE.TXT";

// Imports |message| on the station; the WP files as they were before are
// |before|.
UpdateCounts import_message(TestProgram& t, const std::map<char, std::string>& before,
                            const std::string& message, std::string_view types = kDefaultUpdateTypes,
                            int wp_file_size = 32000) {
  // Set-up comes first, so that the file size and the WP files given by the caller are the ones in
  // force when the import starts.
  plovan::testing::set_up_station(t);
  t.p.WP_FILE_SIZE = wp_file_size;
  for (const auto& [last, content] : before) t.fs.put(wp_file(last), content);
  t.fs.put(kMessage, message);
  // Emptied just before the import, so that a text or row found on the screen afterwards was
  // written by the import and not by the set-up.
  t.screen().clear();
  t.screen().locate(1, 1);
  MessageLines source(t.fs.open(kMessage, OpenMode::kRead));
  UpdateCounts counts;
  // Tomorrow is fixed at 27 December 2026, after every date in the messages here (the latest is
  // 111120), so no line is passed over as kFutureDate and the results don't depend on the day the
  // tests run.
  testing::in_job(t.p, [&] { import_updates(t.p, source, types, "261227", counts); });
  return counts;
}

bool screen_holds(const TestProgram& t, const std::string& text) {
  return t.dump().find(text) != std::string::npos;
}

struct FilingCase {
  const char* what;
  std::map<char, std::string> before;  // by the callsign's last character
  std::string message;
  std::string types;
  // Only the files named here are compared. An empty string expects that nothing was filed under
  // that last character.
  std::map<char, std::string> after;
};

// GoogleTest finds this by its argument's namespace and prints the case by its description;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const FilingCase& c, std::ostream* os) { *os << c.what; }

class UpdateFiling : public ::testing::TestWithParam<FilingCase> {};

TEST_P(UpdateFiling, LeavesTheWpFilesAsAMerge) {
  const FilingCase& c = GetParam();
  TestProgram t;
  import_message(t, c.before, c.message, c.types);
  for (const auto& [last, content] : c.after)
    EXPECT_EQ(t.fs.content(wp_file(last)), content) << wp_file(last);
  // Checked for every case, those that file nothing included: a dropped or rejected line must
  // leave the run mode and the armed response as a filed one does.
  EXPECT_EQ(t.p.RUN_MODE, 2);
  EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
}

// Dated 100101, between the cases' 091231 (older, dropped) and 111120 (newer, replaces it). The
// contents are compared byte for byte, so the blank before CR LF counts.
const std::string kOld = "C~KR8ZY Q~KR8ZY.#NEOH.OH.USA.NOAM O~100101 N~Johnny \r\n";
// N0XYZ and K1XYZ both end in Z and so share a file: this line shows whether a new entry is put
// behind the one on file.
const std::string kOther = "C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~900101 \r\n";

// A "?" leaves its field out of the entry: "zip ? Ann ?" gives N~Ann with no Z~ or L~. W8ABY has
// no "/T" and so counts as type G, dropped under "UI" and filed under "UGI". DL1ABCY is within the
// 3 to 9 characters of an update line, so it is the filing that refuses it, not the parser.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateFiling,
    ::testing::Values(
        FilingCase{"a newer update replaces the line on file",
                   {{'Y', kOld}},
                   "On 111120 KR8ZY/U @ KR8ZY.#NEOH.OH.USA.NOAM zip 44101 John Cleveland OH\r\n",
                   "UI",
                   {{'Y', "C~KR8ZY Q~KR8ZY.#NEOH.OH.USA.NOAM O~111120 N~John Z~44101 L~Cleveland OH \r\n"}}},
        FilingCase{"an older update is dropped",
                   {{'Y', kOld}},
                   "On 091231 KR8ZY/U @ KR8ZY.#NEOH.OH.USA.NOAM zip ? John ?\r\n",
                   "UI",
                   {{'Y', kOld}}},
        FilingCase{"an update of the same date is dropped",
                   {{'Y', kOld}},
                   "On 100101 KR8ZY/U @ KR8ZY.#NEOH.OH.USA.NOAM zip ? John ?\r\n",
                   "UI",
                   {{'Y', kOld}}},
        FilingCase{"an update of 05 is newer than a line of 99",
                   {{'Y', "C~KR8ZY Q~KR8ZY.#NEOH.OH.USA.NOAM O~991231 \r\n"}},
                   "On 050101 KR8ZY/I @ KR8ZY.#NEOH.OH.USA.NOAM zip ? ? ?\r\n",
                   "UI",
                   {{'Y', "C~KR8ZY Q~KR8ZY.#NEOH.OH.USA.NOAM O~050101 \r\n"}}},
        FilingCase{"a new callsign is added at the end with its home board looked up",
                   {{'Z', kOther}},
                   "On 111120 K1XYZ/U @ W1ABC zip ? Ann ?\n",
                   "UI",
                   {{'Z', kOther + "C~K1XYZ Q~W1ABC.#NEB.MA.USA.NA O~111120 N~Ann \r\n"}}},
        FilingCase{"a replacing update whose home board has no dot gets the lookup",
                   {{'Z', kOther}},
                   "On 111120 N0XYZ/U @ N0XYZ zip ? ? ?\n",
                   "UI",
                   {{'Z', "C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~111120 \r\n"}}},
        FilingCase{"a first entry of a WP file gets its home board's address too",
                   {},
                   "On 111120 K1XYZ/U @ W1ABC zip ? Ann ?\n",
                   "UI",
                   {{'Z', "C~K1XYZ Q~W1ABC.#NEB.MA.USA.NA O~111120 N~Ann \r\n"}}},
        FilingCase{"a home board the lookup file lacks is not filed",
                   {{'Z', kOther}},
                   "On 111120 K1XYZ/U @ W9NONE zip ? Ann ?\n",
                   "UI",
                   {{'Z', kOther}}},
        FilingCase{"a G line is skipped by default",
                   {{'Y', kOld}},
                   "On 111120 KR8ZY/G @ KR8ZY.#NEOH.OH.USA.NOAM zip ? ? ?\r\n"
                   "On 111120 W8ABY @ W8ABY.#NEOH.OH.USA.NOAM zip ? ? ?\r\n",
                   "UI",
                   {{'Y', kOld}}},
        FilingCase{"a G line is taken with the types UGI",
                   {{'Y', kOld}},
                   "On 111120 KR8ZY/G @ KR8ZY.#NEOH.OH.USA.NOAM zip ? ? ?\r\n"
                   "On 111120 W8ABY @ W8ABY.#NEOH.OH.USA.NOAM zip ? ? ?\r\n",
                   "UGI",
                   {{'Y',
                     "C~KR8ZY Q~KR8ZY.#NEOH.OH.USA.NOAM O~111120 \r\nC~W8ABY Q~W8ABY.#NEOH.OH.USA.NOAM "
                     "O~111120 \r\n"}}},
        FilingCase{"a callsign of seven characters is rejected as a merge line is",
                   {},
                   "On 111120 DL1ABCY/U @ DB0ABC.#BAY.DEU.EU zip ? ? ?\r\n",
                   "UI",
                   {{'Y', ""}}},
        FilingCase{
            "a message with headers and R: lines files its update lines",
            {},
            "From: N4ZKF@N4ZKF.#NFL.FL.USA.NOAM\r\nTo: WP@KR8ZY\r\n"
            "R:111120/1200Z @:N4ZKF.#NFL.FL.USA.NOAM #:1234 [Orlando]\r\n\r\n"
            "On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\r\n"
            "On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM zip ? ? ?\r\n\r\n/EX\r\n",
            "UI",
            {{'F', "C~N4ZKF Q~N4ZKF.#NFL.FL.USA.NOAM O~111120 N~Dave Z~32118 L~32955 \r\n"}, {'C', ""}}}),
    testing::CaseName());

// The address has 41 characters, one more than kMaxHome allows.
const std::string kLongHome = "On 111120 KR8ZY/U @ " + std::string(41, 'H') + " zip ? john ?";

TEST(UpdateImport, CountsTakenAndPassedOverLinesAndSaysWhyAnUpdateLineIsPassedOver) {
  TestProgram t;
  // The filing report of the first line moves the cursor to row 24 (as in
  // the merge), so the screen keeps what follows it.
  UpdateCounts counts = import_message(t, {},
                                       "On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955\r\n"
                                       "R:111120/1200Z @:N4ZKF.#NFL.FL.USA.NOAM\r\n"
                                       "On 111120 KR8ZY/U @ KR8ZY zip 123456789 john ?\r\n"
                                       "On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM zip ? ? ?\r\n"
                                       "On 111120 ABCDEF/U @ W1ABC zip ? ? ?\r\n" +
                                           kLongHome + "\r\n");
  // Taken means handed to validate_entry, not filed: N4ZKF is added and ABCDEF is rejected, yet
  // both count. Passed over are the R: line, the nine-digit ZIP, the G line and the long address.
  EXPECT_EQ(counts.taken, 2);
  EXPECT_EQ(counts.passed_over, 4);
  // A report too long for a row goes on in the next, whole.
  const std::string report = "Passed over (hierarchical address over 40 characters) " + kLongHome;
  EXPECT_EQ(t.row(22), report.substr(0, 80));
  EXPECT_EQ(t.row(23), report.substr(80));
  EXPECT_TRUE(screen_holds(t, "Passed over (ZIP over 8 characters) On 111120 KR8ZY/U @ KR8ZY zip 123456789"));
  // The R: line is counted but not reported, since it does not begin with "On".
  EXPECT_FALSE(screen_holds(t, "Passed over (not an update line)"));
  EXPECT_TRUE(screen_holds(t, "Rejected  Bad callsign"));
  // The message gave only W1ABC, so the address was looked up before the entry was rejected.
  EXPECT_TRUE(screen_holds(t, "Bad formatC~ABCDEF Q~W1ABC.#NE"));
  EXPECT_TRUE(screen_holds(t, "Add C~N4ZKF Q~N4ZKF.#NFL.FL.USA.NOAM O~111120 N~Dave Z~32118 L~32955"));
  EXPECT_EQ(t.console.polls(), 6);  // once a line: a stop takes effect between two lines
}

// Lines of a type not taken are judged only when their reports are read;
// the counts and the WP files are the same either way. (The filing report
// of the first line moves the cursor to row 24, so the screen keeps what
// follows it.)
TEST(UpdateImport, SaysWhatIsWrongWithALineOfATypeNotTakenOnlyWhenItsReportIsRead) {
  // Both G lines are outside the default types "UI", but the first also has a ZIP of nine digits.
  // When reports are read, that fault is named in place of the type.
  const std::string message =
      "On 111120 K1XYZ/U @ W1ABC zip ? Ann ?\r\n"
      "On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM zip 123456789 ? ?\r\n"
      "On 111120 N0DED/G @ N0ARY.#NCA.CA.USA.NOAM zip ? ? ?\r\n";
  for (bool unread : {false, true}) {
    SCOPED_TRACE(unread ? "reports unread" : "reports read");
    TestProgram t;
    t.p.reports_unread = unread;
    UpdateCounts counts = import_message(t, {}, message);
    EXPECT_EQ(counts.taken, 1);
    EXPECT_EQ(counts.passed_over, 2);
    EXPECT_EQ(t.fs.content(wp_file('Z')), "C~K1XYZ Q~W1ABC.#NEB.MA.USA.NA O~111120 N~Ann \r\n");
    EXPECT_EQ(screen_holds(t, "Passed over (ZIP over 8 characters) On 111120 N0DEC/G"), !unread);
    EXPECT_EQ(screen_holds(t, "Passed over (update type G not taken) On 111120 N0DED/G"), !unread);
  }
}

TEST(UpdateImport, PassesOverALineOver255BytesWholeAndReadsTheNextOne) {
  // 45 characters and 250 more make 295, well over the limit of 255.
  std::string long_line = "On 111120 W1AW/U @ W1AW.#CT.USA.NOAM zip ? ? " + std::string(250, 'Q');
  for (const char* end : {"\r\n", "\n"}) {
    TestProgram t;
    UpdateCounts counts =
        import_message(t, {},
                       std::string("On 111120 K1ABC/U @ W1ABC.#NEB.MA.USA.NA zip ? Ann ?") + end + long_line +
                           end + "On 111120 W1AW/U @ W1AW.#CT.USA.NOAM zip ? Hiram ?" + end);
    SCOPED_TRACE(end);
    // One, not two: the bytes beyond the limit must not come back as a line of their own.
    EXPECT_EQ(counts.passed_over, 1);
    EXPECT_EQ(counts.taken, 2);
    EXPECT_TRUE(screen_holds(t, "Passed over (line over 255 bytes) On 111120 W1AW/U"));
    // The overlong line has the same callsign and date, so had any part of it been filed, Hiram's
    // line would have been dropped as no newer.
    EXPECT_EQ(t.fs.content(wp_file('W')), "C~W1AW Q~W1AW.#CT.USA.NOAM O~111120 N~Hiram \r\n");
  }
}

TEST(UpdateImport, NamesAFullWpFileOnceAndFilesTheEntriesBoundForOthers) {
  TestProgram t;
  UpdateCounts counts;
  // A full file must not end the run with an exception; |counts| is declared outside the macro so
  // that it can be read below.
  EXPECT_NO_THROW(counts = import_message(t, {{'Y', kOld}},
                                          "On 111120 W8ABY/U @ W8ABY.#NEOH.OH.USA.NOAM zip ? ? ?\r\n"
                                          "On 111120 W8ABZ/U @ W1ABC zip ? ? ?\r\n"
                                          "On 111120 W9ABY/U @ W1ABC zip ? ? ?\r\n",
                                          kDefaultUpdateTypes, 10));
  EXPECT_EQ(t.p.RUN_MODE, 2);
  EXPECT_EQ(t.fs.content(wp_file('Y')), kOld);
  // With a size of 10, the Y file, which already holds kOld, takes no more, while the Z file, with
  // nothing in it yet, still takes W8ABZ.
  EXPECT_EQ(t.fs.content(wp_file('Z')), "C~W8ABZ Q~W1ABC.#NEB.MA.USA.NA O~111120 \r\n");
  // W8ABY and W9ABY are both counted, though a line for another file was filed between them; the
  // screen names the file only for the first.
  EXPECT_EQ(counts.full_files, (std::map<std::string, std::int64_t>{{wp_file('Y'), 2}}));
  EXPECT_EQ(t.p.tally.failed, 2);
  EXPECT_EQ(plovan::testing::rows_starting(t, "Wpage capacity exceeded").size(), 1U);
}

}  // namespace
}  // namespace plovan::wp
