/*
 * Checks the splitting of a line into stored fields, and the exact CSV and JSON text built from
 * one entry full of characters that need quoting or escaping.
 */
#include "wp/entry_table.h"

#include <gtest/gtest.h>

#include <string>

namespace plovan::wp {
namespace {

std::string same(std::string_view bytes) { return std::string(bytes); }

TEST(StoredFields, KeepsBlanksInsideAValueUpToTheNextTag) {
  WpEntry e =
      stored_fields("C~W1AW Q~W1ABC.#NEB.MA.USA.NA O~950601 E~X Y N~HIRAM P MAXIM Z~06 111 L~NEWINGTON CT ");
  EXPECT_EQ(e.C, "C~W1AW ");
  EXPECT_EQ(e.Q, "Q~W1ABC.#NEB.MA.USA.NA ");
  EXPECT_EQ(e.O, "O~950601 ");
  EXPECT_EQ(e.E, "E~X Y ");
  EXPECT_EQ(e.N, "N~HIRAM P MAXIM ");
  EXPECT_EQ(e.Z, "Z~06 111 ");
  EXPECT_EQ(e.L, "L~NEWINGTON CT ");
  // Absent tags leave their fields empty, and the last field gains the closing blank the line
  // lacks.
  WpEntry few = stored_fields("C~K1AB Q~W1ABC L~BOSTON");
  EXPECT_EQ(few.Q, "Q~W1ABC ");
  EXPECT_EQ(few.O, "");
  EXPECT_EQ(few.L, "L~BOSTON ");
}

// Holds quotes, a backslash and a comma inside values, and no ZIP, so the table must still write
// an empty cell in its place.
const WpEntry kTricky{
    "C~K1AB ", "Q~W1ABC.#NEB.MA.USA.NA ", "O~011130 ", "E~say \"hi\", \\ ", "N~ANN ", "", "L~BOSTON, MA "};

TEST(EntryTable, WritesCsvWithItsHeaderAndQuotesCellsThatNeedIt) {
  std::string out;
  EntryTable t(TableFormat::kCsv, same, out);
  t.add(kTricky, "WP\\0B.WP");
  t.finish();
  EXPECT_EQ(out,
            "callsign,home_bbs,route,date,name,zip,location,extra,file\r\n"
            "K1AB,W1ABC,#NEB.MA.USA.NA,011130,ANN,,\"BOSTON, MA\",\"say \"\"hi\"\", \\\",WP\\0B.WP\r\n");
}

TEST(EntryTable, WritesJsonObjectsWithEscapedStrings) {
  std::string out;
  EntryTable t(TableFormat::kJson, same, out);
  WpEntry control = kTricky;
  control.N = "N~A\tB ";
  t.add(control, "WP\\0B.WP");
  t.finish();
  EXPECT_EQ(
      out,
      "[\n {\"callsign\": \"K1AB\", \"home_bbs\": \"W1ABC\", \"route\": \"#NEB.MA.USA.NA\", \"date\": "
      "\"011130\", "
      "\"name\": \"A\\u0009B\", \"zip\": \"\", \"location\": \"BOSTON, MA\", \"extra\": \"say \\\"hi\\\", "
      "\\\\\", \"file\": \"WP\\\\0B.WP\"}\n]\n");
  // Without a row, the brackets stand on one line.
  std::string empty;
  EntryTable none(TableFormat::kJson, same, empty);
  none.finish();
  EXPECT_EQ(empty, "[]\n");
}

}  // namespace
}  // namespace plovan::wp
