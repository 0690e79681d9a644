#include "entry/validate.h"

#include <gtest/gtest.h>

#include "testing/test_program.h"

namespace plovan {
namespace {

using testing::TestProgram;

constexpr const char* kBadCall = "Rejected  Bad callsign";
constexpr const char* kBadQth = "Rejected  Bad QTH";

struct Case {
  const char* line;
  WpEntry fields;  // C Q O E N Z L
  int rejected;
  std::vector<std::string> rows;  // rows 1 and on, the rest of the screen blank
};

// The rest of a well-formed line after its C~ and Q~ parts.
#define TAIL "O~950101 N~PAT Z~01234 L~Springfield MA"
#define TAIL_FIELDS "O~950101 ", "", "N~PAT ", "Z~01234 ", "L~Springfield MA "

const Case kCases[] = {
    // Callsigns.
    {"C~AB1CD Q~AB1HUB " TAIL, {"C~AB1CD ", "Q~AB1HUB ", TAIL_FIELDS}, 0, {}},
    {"C~KA1XYZ Q~AB1HUB " TAIL, {"C~KA1XYZ ", "Q~AB1HUB ", TAIL_FIELDS}, 0, {}},
    {"C~WA1XYZA Q~AB1HUB " TAIL, {"C~WA1XYZA ", "Q~AB1HUB ", TAIL_FIELDS}, 1, {}},
    {"C~AB1CD-1 Q~AB1HUB " TAIL, {"C~AB1CD-1 ", "Q~AB1HUB ", TAIL_FIELDS}, 1, {}},
    {"C~ab1cd Q~AB1HUB " TAIL, {"C~ab1cd ", "Q~AB1HUB ", TAIL_FIELDS}, 0, {}},
    {"C~K1 Q~AB1HUB " TAIL, {"C~K1 ", "Q~AB1HUB ", TAIL_FIELDS}, 0, {}},
    {"C~ABCDEF Q~AB1HUB " TAIL, {"C~ABCDEF ", "Q~AB1HUB ", TAIL_FIELDS}, 1, {kBadCall}},
    {"C~ABCDEFG Q~AB1HUB " TAIL, {"C~ABCDEFG ", "Q~AB1HUB ", TAIL_FIELDS}, 1, {kBadCall}},
    {"C~ Q~AB1HUB " TAIL, {"C~ ", "Q~AB1HUB ", TAIL_FIELDS}, 1, {kBadCall}},
    {"Q~AB1HUB " TAIL, {"", "", TAIL_FIELDS}, 1, {kBadCall, kBadQth}},
    {"C~AB1CDQ~XY1Z " TAIL, {"C~AB1CDQ~XY1Z ", "Q~XY1Z ", TAIL_FIELDS}, 1, {}},
    {"C~AB\t1 Q~AB\t1HUB " TAIL, {"C~AB\t1 ", "Q~AB\t1HUB ", TAIL_FIELDS}, 0, {}},
    // A C~ tag counts wherever it stands.
    {"xx C~AB1CD Q~AB1HUB", {"C~AB1CD ", "Q~AB1HUB ", "", "", "", "", ""}, 0, {}},
    // QTHs: a digit among the tag and its first six characters.
    {"C~AB1CD Q~AB1HUB.#ZONE.ST.USA.NA " TAIL, {"C~AB1CD ", "Q~AB1HUB.#ZONE.ST.USA.NA ", TAIL_FIELDS}, 0, {}},
    {"C~AB1CD Q~ABCDE1 " TAIL, {"C~AB1CD ", "Q~ABCDE1 ", TAIL_FIELDS}, 0, {}},
    {"C~AB1CD Q~ABCDEF1 " TAIL, {"C~AB1CD ", "Q~ABCDEF1 ", TAIL_FIELDS}, 1, {kBadQth}},
    {"C~AB1CD Q~NOWHERE " TAIL, {"C~AB1CD ", "Q~NOWHERE ", TAIL_FIELDS}, 1, {kBadQth}},
    {"C~AB1CD " TAIL, {"C~AB1CD ", "", TAIL_FIELDS}, 1, {kBadQth}},
    {"C~AB1CD Q~XY1~AB " TAIL, {"C~AB1CD ", "Q~XY1~AB ", TAIL_FIELDS}, 1, {}},
    {"C~ABCDEF Q~NOWHERE", {"C~ABCDEF ", "Q~NOWHERE ", "", "", "", "", ""}, 1, {kBadCall, kBadQth}},
    // Tags at positions 1 to 3 are no tags, even when they occur again.
    {"C~Q~AB1 ", {"C~Q~AB1 ", "", "", "", "", "", ""}, 1, {kBadQth}},
    {"Q~AB1 C~AB1CD Q~XY1Z", {"C~AB1CD ", "", "", "", "", "", ""}, 1, {kBadQth}},
    {"O~9 C~AB1CD Q~XY1Z O~950101", {"C~AB1CD ", "Q~XY1Z ", "", "", "", "", ""}, 0, {}},
    {" N~A C~AB1CD Q~XY1Z N~PAT", {"C~AB1CD ", "Q~XY1Z ", "", "", "", "", ""}, 0, {}},
    {"  L~A C~AB1CD Q~XY1Z L~Boston", {"C~AB1CD ", "Q~XY1Z ", "", "", "", "", ""}, 0, {}},
    {"   N~A C~AB1CD Q~XY1Z", {"C~AB1CD ", "Q~XY1Z ", "", "", "N~A ", "", ""}, 0, {}},
    // The other fields: up to a blank, trailing tabs trimmed; L~ to the end.
    {"C~AB1CD Q~XY1Z O~950101\t E~x\t\t N~PAT Z~ L~Springfield MA \t",
     {"C~AB1CD ", "Q~XY1Z ", "O~950101 ", "E~x ", "N~PAT ", "Z~ ", "L~Springfield MA "},
     0,
     {}},
    {"C~AB1CD Q~XY1Z O~950101 L~Springfield N~PAT",
     {"C~AB1CD ", "Q~XY1Z ", "O~950101 ", "", "N~PAT ", "", "L~Springfield N~PAT "},
     1,
     {}},
    {"C~AB1CD Q~XY1Z N~PAT~X", {"C~AB1CD ", "Q~XY1Z ", "", "", "N~PAT~X ", "", ""}, 1, {}},
    {"C~AB1CD Q~XY1Z L~", {"C~AB1CD ", "Q~XY1Z ", "", "", "", "", "L~ "}, 0, {}},
    // An empty line: nothing taken, both lines, the callsign's first.
    {"", {"", "", "", "", "", "", ""}, 1, {kBadCall, kBadQth}},
};

TEST(ValidateEntry, SplitsAndJudgesEachLineOfTheTable) {
  for (const Case& c : kCases) {
    TestProgram t;
    t.p.ENTRY_REJECTED = 7;
    std::string line = c.line;
    validate_entry(t.p, line);
    SCOPED_TRACE(c.line);
    EXPECT_EQ(line, std::string(c.line) + " ");
    const WpEntry& e = t.p.entry;
    EXPECT_EQ(e.C, c.fields.C);
    EXPECT_EQ(e.Q, c.fields.Q);
    EXPECT_EQ(e.O, c.fields.O);
    EXPECT_EQ(e.E, c.fields.E);
    EXPECT_EQ(e.N, c.fields.N);
    EXPECT_EQ(e.Z, c.fields.Z);
    EXPECT_EQ(e.L, c.fields.L);
    EXPECT_EQ(t.p.ENTRY_REJECTED, c.rejected);
    for (int r = 1; r <= 24; ++r) {
      std::size_t i = static_cast<std::size_t>(r - 1);
      EXPECT_EQ(t.row(r), i < c.rows.size() ? c.rows[i] : "") << "row " << r;
    }
    EXPECT_EQ(t.screen().row(), static_cast<int>(c.rows.size()) + 1);
    EXPECT_EQ(t.screen().col(), 1);
    EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
  }
}

TEST(ValidateEntry, StartsEachLineFromEmptyFieldsAndAVerdictOfZero) {
  TestProgram t;
  std::string first = "C~ABCDEFG Q~AB1HUB O~950101 N~PAT Z~01234 L~Boston";
  validate_entry(t.p, first);
  EXPECT_EQ(t.p.ENTRY_REJECTED, 1);
  std::string second = "C~AB1CD Q~AB1HUB O~960101";
  validate_entry(t.p, second);
  EXPECT_EQ(t.p.ENTRY_REJECTED, 0);
  EXPECT_EQ(t.p.entry.entry_line(), "C~AB1CD Q~AB1HUB O~960101 \r\n");
}

TEST(ValidateEntry, WritesItsLinesAtTheCursorAndLeavesErrorScreenArmed) {
  TestProgram t;
  t.screen().locate(10, 1);
  t.screen().write("Bad formatC~ABCDEF Q~NOWHE");
  t.p.arm(Response::NEXT_MERGE_FILE);
  std::string line = "C~ABCDEF Q~NOWHERE";
  validate_entry(t.p, line);
  // Each text is tested by itself for the columns left on the row.
  EXPECT_EQ(t.row(10), "Bad formatC~ABCDEF Q~NOWHERejected  Bad callsign");
  EXPECT_EQ(t.row(11), kBadQth);
  EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
}

}  // namespace
}  // namespace plovan
