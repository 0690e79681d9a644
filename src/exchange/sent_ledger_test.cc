/*
 * Checks the sent ledger wholly in memory: its text is read and written back, tonight's lines are
 * chosen against it, and near-identical lines are told apart. The texts are string literals, so
 * the views held by ledgers and results stay valid throughout a test.
 */
#include "exchange/sent_ledger.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace plovan::wp {
namespace {

TEST(SentLedger, ReadsItsOwnFormAndTheOlderOneOfLinesAlone) {
  SentLedger own =
      read_ledger("plovan-wp sent 1\n270101 W1_W1ABC On 270101 K1A/U @ W1ABC zip ? ? ?\n- - On 2 B\n");
  ASSERT_EQ(own.size(), 2u);
  EXPECT_EQ(own[0].night, "270101");
  EXPECT_EQ(own[0].bid, "W1_W1ABC");
  EXPECT_EQ(own[0].line, "On 270101 K1A/U @ W1ABC zip ? ? ?");
  EXPECT_EQ(ledger_text(own),
            "plovan-wp sent 1\n270101 W1_W1ABC On 270101 K1A/U @ W1ABC zip ? ? ?\n- - On 2 B\n");

  // No header stands here, so each line is taken whole as an update line; the CR before the second
  // LF must not end up in it.
  SentLedger old = read_ledger("On 1 A\nOn 2 B\r\n");
  ASSERT_EQ(old.size(), 2u);
  EXPECT_EQ(old[1].night, "-");
  EXPECT_EQ(old[1].line, "On 2 B");

  // The same line that passed without a header fails under one: its first word, "On", is read as
  // the night and is neither "-" nor six digits.
  EXPECT_THROW(read_ledger("plovan-wp sent 1\nOn 1 A\n"), std::runtime_error);
}

TEST(SentLedger, SendsWhatItDoesNotHoldAndAgainWhatWentOnTheNightAskedOrLater) {
  SentLedger ledger = {{"991231", "W1_X", "On 1 A"}, {"270102", "W2_X", "On 2 B"}, {"-", "-", "On 3 C"}};
  std::vector<std::string_view> lines = {"On 1 A", "On 2 B", "On 3 C", "On 4 D"};
  Tonight t = lines_for_tonight(lines, ledger, std::nullopt, "270103", "W3_X");
  EXPECT_EQ(t.lines, std::vector<std::string_view>{"On 4 D"});
  ASSERT_EQ(t.after.size(), 4u);
  EXPECT_EQ(t.after[0].bid, "W1_X");
  EXPECT_EQ(t.after[3].night, "270103");
  EXPECT_EQ(t.after[3].bid, "W3_X");

  // Across the century; a night not known is older than any.
  t = lines_for_tonight(lines, ledger, "000101", "270103", "W3_X");
  // Compared as plain text, "991231" would come after "000101" and "On 1 A" would go again; by
  // date order it is earlier and stays sent.
  EXPECT_EQ(t.lines, (std::vector<std::string_view>{"On 2 B", "On 4 D"}));
  EXPECT_EQ(t.after[1].bid, "W3_X");

  // A line no longer exported leaves the ledger.
  t = lines_for_tonight({"On 2 B"}, ledger, std::nullopt, "270103", "W3_X");
  EXPECT_TRUE(t.lines.empty());
  ASSERT_EQ(t.after.size(), 1u);
  EXPECT_EQ(t.after[0].bid, "W2_X");
}

// Lines alike in their length, start and end are still other lines; a line
// the ledger holds twice keeps its first record.
TEST(SentLedger, TellsApartLinesAlikeButInTheMiddleAndKeepsTheFirstRecordOfALine) {
  const std::string_view a = "On 270101 K1AAA/U @ W1ABC zip ? ANN ?";
  const std::string_view b = "On 270101 K1AAA/U @ W2ABC zip ? ANN ?";
  const std::string_view c = "On 270101 K1AAA/U @ W3ABC zip ? ANN ?";
  // The digit that differs is at offset 21 of 37, while the table's hash reads bytes 0 to 15 and
  // 29 to 36. All three lines therefore start at the same place, and only the comparison of the
  // full text parts them.
  SentLedger ledger = {{"270101", "W1_X", a}, {"270102", "W2_X", b}, {"270103", "W3_X", a}};
  Tonight t = lines_for_tonight({c, b, a}, ledger, std::nullopt, "270104", "W4_X");
  EXPECT_EQ(t.lines, std::vector<std::string_view>{c});
  ASSERT_EQ(t.after.size(), 3u);
  EXPECT_EQ(t.after[0].bid, "W4_X");
  EXPECT_EQ(t.after[1].bid, "W2_X");
  EXPECT_EQ(t.after[2].bid, "W1_X");
}

}  // namespace
}  // namespace plovan::wp
