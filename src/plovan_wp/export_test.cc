/*
 * Checks how WP entries on file become update lines for a neighbour board, from two sides. Some
 * tests hand WP text straight to export_update_lines and compare the returned lines character by
 * character, while others run the whole export command over a file system in memory and look at
 * its status, its two output streams and its files. The sample entries k0C and k0Z feed the
 * selection tests and the round trip, in which the exported lines are imported into a second,
 * empty station. The expected strings spell out the line format, so a change of format shows up
 * here first.
 */
#include <gtest/gtest.h>

#include <string>

#include "exchange/export_lines.h"
#include "exchange/message_lines.h"
#include "exchange/update_filing.h"
#include "testing/case_name.h"
#include "testing/station.h"
#include "testing/wp_station.h"
#include "wpdb/filing.h"

namespace plovan::wp {
namespace {

using plovan::testing::TestProgram;
using plovan::testing::wp_file;

// Every field shape a WP file holds: a board without a hierarchical
// address, a name and a ZIP with blanks (as the user file gives them; the
// merge reads them to their first blank), a QTH with blanks, empty fields
// and an E~ field, no date, a line the merge rejects, dates on both sides
// of the century.
const std::string k0C =
    "C~K1ABC Q~W1ABC O~950101 N~ANN \r\n"
    "C~W2ABC Q~W2XYZ.#NJ.USA.NOAM O~050101 N~MARY ANN Z~07 001 L~NEWARK  NJ \r\n"
    "C~N2ABC Q~N2XYZ.#NY.USA.NOAM O~991231 E~MORE N~ Z~ L~ \r\n"
    "C~KB2ABC Q~W2XYZ.#NJ.USA.NOAM \r\n"
    "C~ABCDEC Q~W2XYZ O~950101 \r\n";
// The callsign is also the callsign of its home board, so export without a type writes this entry
// as I, a board's own. It has no field that the update line shortens, which lets the round trip
// get it back unchanged.
const std::string k0Z = "C~N0XYZ Q~N0XYZ.#ABC.DE.USA.NA O~810101 \r\n";

// Exports the C file and then the Z file into one string, so expected lines stand in that order.
// With the type given as G, what the entry itself says about its type plays no part.
std::string export_station(TestProgram& t, const EntrySelection& s, char type = 'G',
                           std::string_view line_end = "\r\n") {
  std::string out;
  ExportLimits limits;
  for (char last : {'C', 'Z'})
    export_update_lines(t.fs.content(wp_file(last)), s, type, line_end, out, limits);
  return out;
}

struct ExportCase {
  const char* what;
  EntrySelection selection;
  std::string lines;
};

// GoogleTest finds this function by the argument's type and prints the description when a case
// fails, instead of the bytes of the struct.
void PrintTo(const ExportCase& c, std::ostream* os) { *os << c.what; }

class UpdateExport : public ::testing::TestWithParam<ExportCase> {};

TEST_P(UpdateExport, WritesTheSelection) {
  TestProgram t;
  plovan::testing::set_up_station(t);
  t.fs.put(wp_file('C'), k0C);
  t.fs.put(wp_file('Z'), k0Z);
  EXPECT_EQ(export_station(t, GetParam().selection), GetParam().lines);
  // Exporting only reads: the WP file must hold the same bytes afterwards.
  EXPECT_EQ(t.fs.content(wp_file('C')), k0C);
}

// The lines expected from k0C and k0Z. An absent field and an empty one both give "?", as N2ABC
// shows. The ZIP "07 001" ends at its first blank and gives 07, MARY ANN gives MARY, but the QTH
// keeps both of its blanks.
const std::string kK1ABC = "On 950101 K1ABC/G @ W1ABC zip ? ANN ?\r\n";
const std::string kW2ABC = "On 050101 W2ABC/G @ W2XYZ.#NJ.USA.NOAM zip 07 MARY NEWARK  NJ\r\n";
const std::string kN2ABC = "On 991231 N2ABC/G @ N2XYZ.#NY.USA.NOAM zip ? ? ?\r\n";
const std::string kN0XYZ = "On 810101 N0XYZ/G @ N0XYZ.#ABC.DE.USA.NA zip ? ? ?\r\n";

// Dates compare by century, not by their digits: 050101 is 2005 and 810101 is 1981. So a start of
// 990101 keeps 991231 and 050101 but drops 950101 and 810101. The start day itself is included.
// The last case sets no date and drops K1ABC alone, whose home board W1ABC has no address after
// its callsign.
INSTANTIATE_TEST_SUITE_P(
    Selections, UpdateExport,
    ::testing::Values(
        ExportCase{"every dated entry the merge takes", {}, kK1ABC + kW2ABC + kN2ABC + kN0XYZ},
        ExportCase{"since a day of 1999 keeps 2005", {date_order("990101"), false}, kW2ABC + kN2ABC},
        ExportCase{"since a day keeps that day", {date_order("991231"), false}, kW2ABC + kN2ABC},
        ExportCase{"since a day of 2005", {date_order("050101"), false}, kW2ABC},
        ExportCase{
            "only home boards with a hierarchical address", {std::nullopt, true}, kW2ABC + kN2ABC + kN0XYZ}),
    testing::CaseName());

TEST(UpdateExport, SendsTheDateAsTheMergeReadsIt) {
  std::string out;
  ExportLimits limits;
  // Text after the six digits of the date does not cost the entry its line, and none of it is
  // sent. The result counts the lines written, here one for each entry.
  EXPECT_EQ(
      export_update_lines("C~K1ABC Q~W1ABC O~950101 AND MORE N~ANN \r\n" + k0Z, {}, 'G', "\r\n", out, limits),
      2);
  EXPECT_EQ(out, kK1ABC + kN0XYZ);
}

TEST(UpdateExport, SetsTheTypeAndTheLineEnd) {
  TestProgram t;
  plovan::testing::set_up_station(t);
  t.fs.put(wp_file('Z'), k0Z);
  std::string out;
  ExportLimits limits;
  export_update_lines(k0Z, {}, 'I', "\n", out, limits);
  EXPECT_EQ(out, "On 810101 N0XYZ/I @ N0XYZ.#ABC.DE.USA.NA zip ? ? ?\n");
}

// Each limit is passed by exactly one character: a name of 13, a QTH of 31, a callsign of 2, a
// home board of 6 + 35 = 41 and a ZIP of 9. The last case sits right on the limits, with a home
// board of 6 + 34 = 40, a ZIP of 8 and a name of 12, and must go out whole.
TEST(UpdateExport, CutsOrLeavesOutWhatThePeersWouldCutOrDrop) {
  struct Case {
    std::string line;  // on file
    std::string sent;  // the update line, "" when left out
  } cases[] = {
      {"C~K1AB Q~W1ABC O~950101 N~MAXIMILIANUS1 \r\n", "On 950101 K1AB/G @ W1ABC zip ? MAXIMILIANUS ?\r\n"},
      {"C~K1AB Q~W1ABC O~950101 L~" + std::string(31, 'Q') + " \r\n",
       "On 950101 K1AB/G @ W1ABC zip ? ? " + std::string(30, 'Q') + "\r\n"},
      {"C~K1 Q~W1ABC O~950101 \r\n", ""},
      {"C~K1AB Q~W1ABC." + std::string(35, 'X') + " O~950101 \r\n", ""},
      {"C~K1AB Q~W1ABC O~950101 Z~123456789 \r\n", ""},
      {"C~K1AB Q~W1ABC." + std::string(34, 'X') + " O~950101 Z~12345678 N~" + std::string(12, 'N') + " \r\n",
       "On 950101 K1AB/G @ W1ABC." + std::string(34, 'X') + " zip 12345678 " + std::string(12, 'N') +
           " ?\r\n"},
  };
  // One set of counts runs through all the cases, so the sentence checked after the loop adds them
  // up, and the case at the limits must add nothing.
  ExportLimits limits;
  for (const Case& c : cases) {
    std::string out;
    export_update_lines(c.line, {}, 'G', "\r\n", out, limits);
    EXPECT_EQ(out, c.sent) << c.line;
  }
  EXPECT_EQ(
      limits.said(),
      "1 name cut to 12 characters, 1 QTH cut to 30 characters, 1 left out for a callsign under 3 "
      "characters, 1 left out for a home board over 40 characters, 1 left out for a ZIP over 8 characters");

  // The same through the command: the tally goes to standard error, so standard output holds
  // update lines alone, and a line cut or left out is no failure.
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("WP\\0B.WP", cases[0].line + cases[2].line);
  plovan::testing::WpResult r = plovan::testing::run_wp(fs, {"export"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, cases[0].sent);
  EXPECT_EQ(r.err,
            "plovan-wp: export: 1 name cut to 12 characters, 1 left out for a callsign under 3 characters\n");
}

TEST(UpdateRoundTrip, ExportReadBackIntoAnEmptyStationGivesTheSameEntries) {
  TestProgram from;
  plovan::testing::set_up_station(from);
  from.fs.put(wp_file('C'), k0C);
  from.fs.put(wp_file('Z'), k0Z);
  std::string message = export_station(from, {}, 'U');

  TestProgram to;
  plovan::testing::set_up_station(to);
  to.fs.put("C:\\IN\\WP.TXT", message);
  MessageLines source(to.fs.open("C:\\IN\\WP.TXT", OpenMode::kRead));
  UpdateCounts counts;
  testing::in_job(to.p, [&] { import_updates(to.p, source, kDefaultUpdateTypes, "261227", counts); });
  // Four of the six entries: KB2ABC has no date and the merge rejects ABCDEC, so neither was
  // exported.
  EXPECT_EQ(counts.taken, 4);
  // A name or a ZIP comes back to its first blank, as the merge reads it;
  // empty fields, the E~ field and the entries that were not sent are not
  // on file; a home board sent alone comes back with its address from the
  // lookup file.
  EXPECT_EQ(to.fs.content(wp_file('C')),
            "C~K1ABC Q~W1ABC.#NEB.MA.USA.NA O~950101 N~ANN \r\n"
            "C~W2ABC Q~W2XYZ.#NJ.USA.NOAM O~050101 N~MARY Z~07 L~NEWARK  NJ \r\n"
            "C~N2ABC Q~N2XYZ.#NY.USA.NOAM O~991231 \r\n");
  EXPECT_EQ(to.fs.content(wp_file('Z')), k0Z);
}

TEST(ExportCommand, WritesItsFileAllOrNothing) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("WP\\0Z.WP", k0Z);
  fs.put("OUT.TXT", "an older export\r\n");
  // The failure strikes while the temporary is being written, before OUT.TXT is replaced, so the
  // older export must survive whole.
  fs.fail(MemoryFileSystem::Op::kWrite, error::kDiskFull);
  plovan::testing::WpResult r = plovan::testing::run_wp(fs, {"export", "-o", "OUT.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plovan-wp: cannot write OUT.TXT: error 61 (disk full) writing OUT.TXT.~TMP\n");
  EXPECT_EQ(fs.content("OUT.TXT"), "an older export\r\n");

  // The failure was used up by the first run. This one replaces the older text instead of adding
  // to it, and standard output carries the summary because the lines went to the file.
  r = plovan::testing::run_wp(fs, {"export", "-o", "OUT.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "plovan-wp: export OUT.TXT: 1 entry\n");
  EXPECT_EQ(fs.content("OUT.TXT"),
            "On 810101 N0XYZ/I @ N0XYZ.#ABC.DE.USA.NA zip ? ? ?\r\n");  // a board's own

  // A temporary that cannot be removed after the failure is named.
  fs.fail(MemoryFileSystem::Op::kSync, error::kDeviceIo);
  fs.fail(MemoryFileSystem::Op::kRemove, error::kDeviceIo, 1);
  fs.fail(MemoryFileSystem::Op::kRemove, error::kDeviceIo, 2);
  r = plovan::testing::run_wp(fs, {"export", "-o", "OUT.TXT"});
  EXPECT_EQ(r.status, 1);
  // The sync and the removal fail with the same error number, so the word "removing" is what shows
  // which of the two was reported.
  EXPECT_EQ(r.err, "plovan-wp: cannot write OUT.TXT: error 57 (device I/O error) removing OUT.TXT.~TMP\n");
  EXPECT_EQ(fs.content("OUT.TXT"), "On 810101 N0XYZ/I @ N0XYZ.#ABC.DE.USA.NA zip ? ? ?\r\n");
}

}  // namespace
}  // namespace plovan::wp
