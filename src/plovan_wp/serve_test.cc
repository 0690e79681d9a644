// plovan-wp serve on the demo station's settings (this board N0CALL): where
// each reply goes, the answers and their cap, and a second serve of the
// same file.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

#include "exchange/message_ids.h"
#include "exchange/wp_replies.h"
#include "exchange/wp_server.h"
#include "testing/case_name.h"
#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

using plovan::testing::run_wp;
using plovan::testing::WpResult;

// An entry's fields as the replies show them: C~ the callsign, Q~ the home board, O~ the date, L~
// the QTH. With no N~ and no Z~, the answer for W5BBS reads "zip ? ? Dallas".
const std::string kW5bbs = "C~W5BBS Q~W5BBS.#NTX.TX.USA.NA O~261201 L~Dallas \r\n";
// This one has a name and a ZIP too, so its answer has no "?" in it and shows the place of each
// field.
const std::string kW5ua = "C~W5UA Q~W5BBS.#NTX.TX.USA.NA O~261201 N~Uma Z~75001 L~Dallas TX \r\n";

// The demo station's settings with W5UA and her board on file.
MemoryFileSystem station() {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  // The WP file goes by the last character of the callsign: W5BBS stands in 0S.WP and W5UA in
  // 0A.WP. A test that puts its own 0A.WP takes W5UA off the file.
  fs.put("WP\\0S.WP", kW5bbs);
  fs.put("WP\\0A.WP", kW5ua);
  return fs;
}

// One row of the address table: a message that asks for W5UA, and the command line its reply must
// begin with.
struct AddressCase {
  const char* what;
  std::string message;
  // Given without the BID, which the test adds itself.
  std::string reply;  // the reply's command line, empty when none
};

// GoogleTest finds this by the argument's type and prints the row's words in a failure, where it
// would otherwise dump the bytes of the struct.
void PrintTo(const AddressCase& c, std::ostream* os) { *os << c.what; }

// Has nothing of its own; TEST_P needs a fixture class that carries the parameter type.
class ReplyAddress : public ::testing::TestWithParam<AddressCase> {};

// Serves one message and compares the reply's first line, the rest of the reply and the summary.
// The rest is the same for all rows that get a reply, so a row differs in its address alone.
TEST_P(ReplyAddress, IsTheFirstTheMessageGives) {
  MemoryFileSystem fs = station();
  fs.put("IN.TXT", GetParam().message);
  WpResult r = run_wp(fs, {"serve", "--quiet", "--replies", "OUT.TXT", "IN.TXT"});
  ASSERT_EQ(r.status, 0) << r.err;
  // When no reply is due the text is empty: find then gives npos, and substr yields the empty
  // string that is expected.
  std::string replies = fs.content("OUT.TXT");
  bool replied = !GetParam().reply.empty();
  // Each reply with a BID of its own.
  EXPECT_EQ(replies.substr(0, replies.find("\r\n")), replied ? GetParam().reply + " $W1_N0CALL" : "");
  // From the first line's end on, the whole reply is compared, so that a second reply or a stray
  // line fails the test as well.
  if (replied) {
    EXPECT_EQ(replies.substr(replies.find("\r\n")),
              "\r\nWP Reply\r\nOn 261201 W5UA @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Dallas TX\r\n/EX\r\n");
  }
  EXPECT_NE(r.out.find(replied ? "1 replies written, 0 messages unanswered"
                               : "0 replies written, 1 messages unanswered"),
            std::string::npos)
      << r.out;
}

// The rows go down the order in which an address is looked for, and some carry a lesser source to
// show that it loses. The first has an R: line, yet the DE line wins. The second has two R: lines:
// the bottom one, W5XYZ, is taken and not K5HUB, and the sender K5ABC-2 is written to as K5ABC.
// The last has neither sender nor board, so it counts as unanswered.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplyAddress,
    ::testing::Values(AddressCase{"the DE line before the R lines",
                                  "SP WP @ N0CALL < K5ABC\r\nq\r\nR:261201/0000 @:K5HUB.#NTX.TX.USA.NA\r\n"
                                  "DE K9ZZZ @ K9ZZZ.#CHI.IL.USA.NA\r\nW5UA ?\r\n/EX\r\n",
                                  "SP K9ZZZ @ K9ZZZ.#CHI.IL.USA.NA < N0CALL"},
                      AddressCase{"the sender at the bottom board with the address of its line",
                                  "SP WP @ N0CALL < K5ABC-2\r\nq\r\nR:261202/0000 @:K5HUB.#NTX.TX.USA.NA\r\n"
                                  "R:261201/0000 @:W5XYZ.#NTX.TX.USA.NA\r\nW5UA QTH?\r\n/EX\r\n",
                                  "SP K5ABC @ W5XYZ.#NTX.TX.USA.NA < N0CALL"},
                      AddressCase{"a bottom board without address, the address on file",
                                  "SP WP @ N0CALL < K5ABC\r\nq\r\nR:261101/0000 @:W5BBS\r\nw5ua ?\r\n/EX\r\n",
                                  "SP K5ABC @ W5BBS.#NTX.TX.USA.NA < N0CALL"},
                      AddressCase{"a bottom board the WP does not know",
                                  "SP WP @ N0CALL < K5ABC\r\nq\r\nR:261101/0000 @:W5NEW\r\nW5UA ?\r\n/EX\r\n",
                                  "SP K5ABC @ W5NEW < N0CALL"},
                      AddressCase{"the From header of a file without command lines",
                                  "From: k5abc @ w5xyz.#ntx.tx.usa.na\r\nTo: WP\r\n\r\nW5UA ?\r\n",
                                  "SP K5ABC @ W5XYZ.#NTX.TX.USA.NA < N0CALL"},
                      AddressCase{"a user of this board", "SP WP < K5ABC\r\nq\r\nW5UA ?\r\n/EX\r\n",
                                  "SP K5ABC < N0CALL"},
                      AddressCase{"no address at all", "To: WP\r\nSubject: where\r\n\r\nW5UA ?\r\n", ""}),
    plovan::testing::CaseName());

// The message to ALL is read and counted, but its query is not answered. In the one to WP, "hello
// there" is no query and is left out, so two queries are counted. The miss on W5XX keeps its place
// before the finds of W5*, and W5UA from 0A.WP comes before W5BBS from 0S.WP.
TEST(ServeCommand, AnswersEachQueryLineOfAMessageInOrderAndOnlyInMessagesToWp) {
  MemoryFileSystem fs = station();
  fs.put("IN.TXT",
         "SP ALL < K5ABC\r\nnot for WP\r\nW5UA ?\r\n/EX\r\n"
         "SP WP < K5ABC\r\nq\r\nW5XX ?\r\nW5* ?\r\nhello there\r\n/EX\r\n");
  WpResult r = run_wp(fs, {"serve", "--quiet", "IN.TXT"});
  EXPECT_EQ(r.out,
            "plovan-wp: serve IN.TXT: 2 messages read, 0 served before, 0 added, 0 replaced, 0 unchanged, 0 "
            "rejected, 2 queries answered, 1 replies written, 0 messages unanswered\n");
  EXPECT_EQ(fs.content("WPREPLY.TXT"),
            "SP K5ABC < N0CALL $W1_N0CALL\r\nWP Reply\r\n*** W5XX not found.\r\n"
            "On 261201 W5UA @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Dallas TX\r\n"
            "On 261201 W5BBS @ W5BBS.#NTX.TX.USA.NA zip ? ? Dallas\r\n/EX\r\n");
}

// Tries both sides of the cap. The wildcard finds all the entries and the exact query finds K0AA
// once more, so the answers number entries + 1: 100, 101 and 102. The first just fits; the others
// leave 1 and 2 over.
TEST(ServeCommand, GivesAReplyAtMost100AnswerLinesInAllAndSaysHowManyMore) {
  for (int entries : {99, 100, 101}) {
    SCOPED_TRACE(entries);
    MemoryFileSystem fs = station();
    std::string wp;
    for (int i = 0; i < entries; ++i) {
      // Gives distinct callsigns that all end in A, and so belong in 0A.WP: 0 gives K0AA, 26 gives
      // K1AA and 100 gives K3WA.
      std::string call = "K" + std::to_string(i / 26) + static_cast<char>('A' + i % 26) + "A";
      wp += "C~" + call + " Q~W5BBS O~261201 \r\n";
    }
    fs.put("WP\\0A.WP", wp);
    fs.put("IN.TXT", "SP WP < K5ABC\r\nq\r\nK* ?\r\nK0AA ?\r\n/EX\r\n");
    ASSERT_EQ(run_wp(fs, {"serve", "IN.TXT"}).status, 0);
    std::string replies = fs.content("WPREPLY.TXT");
    std::size_t lines = 0;
    // Counts the lines that begin with "On "; the line end before it is part of the search, so the
    // same letters within a line do not count. The first answer is found too, as "WP Reply" and
    // its line end stand before it.
    for (std::size_t at = replies.find("\r\nOn "); at != std::string::npos;
         at = replies.find("\r\nOn ", at + 1))
      ++lines;
    // The wildcard's answers and the exact query's one, 100 lines in all.
    EXPECT_EQ(lines, std::min<std::size_t>(entries + 1, 100));
    // With 99 entries the exact query's answer is the hundredth line and must still be there, with
    // no line about more entries after it. From 100 on, that query falls beyond the cap, and
    // entries - 99 is the number left over.
    if (entries == 99) {
      EXPECT_TRUE(replies.ends_with("On 261201 K0AA @ W5BBS zip ? ? ?\r\n/EX\r\n")) << replies;
    } else {
      EXPECT_TRUE(replies.ends_with("\r\n*** " + std::to_string(entries - 99) +
                                    " more entries found (at most 100 lines a reply).\r\n/EX\r\n"))
          << replies;
    }
  }
}

// Serves the same file in three runs: as new, as remembered, and after the memory has been
// emptied. The WP files, the replies and the memory are looked at in between, so that filing twice
// and answering twice would both show.
TEST(ServeCommand, FilesAndAnswersAMessageOnceWhateverTheTimesItIsRead) {
  MemoryFileSystem fs = station();
  // A query before the update of the same callsign, and a learnt board.
  fs.put("IN.TXT",
         "SP WP < K5ABC\r\nq\r\nR:261203/0000 @:W5XYZ.#NTX.TX.USA.NA\r\nW5UA ?\r\n/EX\r\n"
         "SP WP @ N0CALL < W5BBS\r\nWP update\r\nR:261203/0100 @:W5BBS.#NTX.TX.USA.NA [Dallas]\r\n\r\n"
         "On 261203 W5UA/U @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Plano TX\r\n/EX\r\n");
  WpResult first = run_wp(fs, {"serve", "IN.TXT"});
  ASSERT_EQ(first.status, 0) << first.err;
  std::string wp_a = fs.content("WP\\0A.WP");
  std::string wp_s = fs.content("WP\\0S.WP");
  std::string replies = fs.content("WPREPLY.TXT");
  // The query stands first in the file, but the update after it is filed before the answer is
  // made: the entry and the reply both have Plano and 261203, not the old Dallas.
  EXPECT_EQ(wp_a, "C~W5UA Q~W5BBS.#NTX.TX.USA.NA O~261203 N~Uma Z~75001 L~Plano TX \r\n");
  EXPECT_EQ(wp_s, "C~W5BBS Q~W5BBS.#NTX.TX.USA.NA O~261203 L~Dallas \r\n");
  EXPECT_EQ(replies,
            "SP K5ABC @ W5XYZ.#NTX.TX.USA.NA < N0CALL $W1_N0CALL\r\nWP Reply\r\n"
            "On 261203 W5UA @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Plano TX\r\n/EX\r\n");
  // The entry added is the board W5XYZ, learnt from the first message's R: line. The two replaced
  // are W5BBS, from the R: line of its own message, and W5UA, from the update line.
  EXPECT_NE(first.out.find(": 2 messages read, 0 served before, 1 added, 2 replaced, "), std::string::npos)
      << first.out;
  // Read again, alone and with a new message: only the new one is served.
  fs.put("IN2.TXT", "SP WP < K5ABC\r\nq\r\nW5BBS ?\r\n/EX\r\n");
  // IN.TXT is named twice: 2 + 1 + 2 messages are read, and the four from IN.TXT are known from
  // the first run.
  WpResult second = run_wp(fs, {"serve", "--quiet", "IN.TXT", "IN2.TXT", "IN.TXT"});
  EXPECT_EQ(
      second.out,
      "plovan-wp: serve IN.TXT IN2.TXT IN.TXT: 5 messages read, 4 served before, 0 added, 0 replaced, 0 "
      "unchanged, 0 rejected, 1 queries answered, 1 replies written, 0 messages unanswered\n");
  EXPECT_EQ(fs.content("WP\\0A.WP"), wp_a);
  EXPECT_EQ(fs.content("WP\\0S.WP"), wp_s);
  // The new reply stands after the old ones and has $W2, so the count of BIDs goes on from the
  // first run and the four messages passed by used none.
  EXPECT_EQ(fs.content("WPREPLY.TXT"),
            replies +
                "SP K5ABC < N0CALL $W2_N0CALL\r\nWP Reply\r\n"
                "On 261203 W5BBS @ W5BBS.#NTX.TX.USA.NA zip ? ? Dallas\r\n/EX\r\n");
  std::string memory = fs.content("WPSERVED.ST");
  EXPECT_TRUE(memory.starts_with("plovan-wp served 1\n")) << memory;
  // One line for the heading and one for each of the three different messages; reading IN.TXT
  // again has added none.
  EXPECT_EQ(std::count(memory.begin(), memory.end(), '\n'), 4) << memory;
  // Forgotten, the messages are served as new.
  fs.put("WPSERVED.ST", "plovan-wp served 1\n");
  // The messages are served again, but they say what is already on file, so the same three entries
  // as in the first run now count as unchanged.
  EXPECT_NE(run_wp(fs, {"serve", "--quiet", "IN.TXT"})
                .out.find("0 served before, 0 added, 0 replaced, 3 unchanged"),
            std::string::npos);
}

// The reply would tell of K5NEW, whose entry cannot be written. So no reply may go out and neither
// message may be remembered, or the query would never be answered.
TEST(ServeCommand, WritesNoReplyWhenAWpFileItTellsOfCannotBeWritten) {
  MemoryFileSystem fs = station();
  fs.put("IN.TXT",
         "SP WP @ N0CALL < W5BBS\r\nWP Update\r\n\r\nOn 261203 K5NEW/U @ W5BBS.#NTX.TX.USA.NA zip ? Ned "
         "?\r\n/EX\r\n"
         "SP WP < K5ABC\r\nq\r\nK5NEW ?\r\n/EX\r\n");
  // The WP file's rename, the first of the job's end.
  fs.fail(MemoryFileSystem::Op::kRename, error::kDiskFull);
  // The failure set above strikes once: this run meets it, and the second one below goes through
  // with the same file system.
  WpResult r = run_wp(fs, {"serve", "--quiet", "IN.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.out.find("0 replies written"), std::string::npos) << r.out;
  // The three files not made are the WP file, the replies and the memory. They are written in that
  // order, and the failure of the first stops the others.
  EXPECT_FALSE(fs.has("WP\\0W.WP"));
  EXPECT_FALSE(fs.has("WPREPLY.TXT"));
  EXPECT_FALSE(fs.has("WPSERVED.ST"));
  // Nothing was remembered: the next serve files and answers both.
  r = run_wp(fs, {"serve", "--quiet", "IN.TXT"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(fs.content("WP\\0W.WP").find("C~K5NEW "), std::string::npos);
  EXPECT_NE(fs.content("WPREPLY.TXT").find("\r\nOn 261203 K5NEW @ W5BBS.#NTX.TX.USA.NA zip ? Ned ?\r\n"),
            std::string::npos);
}

// The query comes before the update in the file, so answers taken from the WP files as they were
// at the start would miss K5NEW and show the old line of W5UA.
TEST(ServeCommand, AnswersFromTheWpFilesAsTheJobLeavesThem) {
  MemoryFileSystem fs = station();
  // K5NEW is filed into a WP file the job makes, W5UA's line is replaced.
  fs.put("IN.TXT",
         "SP WP < K5ABC\r\nq\r\nK5NEW ?\r\nW5* ?\r\n/EX\r\n"
         "SP WP < W5BBS\r\nWP Update\r\n\r\nOn 261202 K5NEW/U @ W5BBS.#NTX.TX.USA.NA zip ? Ned ?\r\n"
         "On 261202 W5UA/U @ W5BBS.#NTX.TX.USA.NA zip ? Uma Plano\r\n/EX\r\n");
  ASSERT_EQ(run_wp(fs, {"serve", "IN.TXT"}).status, 0);
  // The answer for W5UA has "zip ?", although 75001 was on file before: the newer line gave no
  // ZIP, and the reply shows the line that replaced the old one. W5BBS was not updated and keeps
  // its date, 261201.
  EXPECT_EQ(
      fs.content("WPREPLY.TXT"),
      "SP K5ABC < N0CALL $W1_N0CALL\r\nWP Reply\r\nOn 261202 K5NEW @ W5BBS.#NTX.TX.USA.NA zip ? Ned ?\r\n"
      "On 261202 W5UA @ W5BBS.#NTX.TX.USA.NA zip ? Uma Plano\r\n"
      "On 261201 W5BBS @ W5BBS.#NTX.TX.USA.NA zip ? ? Dallas\r\n/EX\r\n");
}

// Each of the three lines meets a different rule. The old form for W5UA is filed from a message
// titled "hello"; the "On" line for K1ABC in that same message is not, for want of the title "WP
// Update"; and the line for K1ZZZ is not, because its message goes to K5ABC and not to WP.
TEST(ServeCommand, FilesTheOldUpdateFormInAnyMessageToWpAndUpdateLinesOnlyInAWpUpdate) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("IN.TXT",
         "SP WP < K5ABC\r\nhello\r\nW5UA Fort Worth W6HUB\r\n"
         "On 261201 K1ABC/U @ W1ABC zip ? Ann ?\r\n/EX\r\n"
         "SP K5ABC < W5BBS\r\nWP Update\r\nK1ZZZ Boston W1ABC\r\n/EX\r\n");
  WpResult r = run_wp(fs, {"serve", "--quiet", "IN.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The first word is the callsign, the last one the board, and what stands between is the QTH, so
  // "Fort Worth" stays whole. The board is filed with its address completed. The date is the day
  // of the run, so the comparison stops at O~.
  EXPECT_NE(fs.content("WP\\0A.WP").find("C~W5UA Q~W6HUB.#NCA.CA.USA.NA O~"), std::string::npos);
  EXPECT_NE(fs.content("WP\\0A.WP").find(" L~Fort Worth \r\n"), std::string::npos);
  // K1ABC would have gone to 0C.WP and K1ZZZ to 0Z.WP, so neither file may exist.
  EXPECT_FALSE(fs.has("WP\\0C.WP"));
  EXPECT_FALSE(fs.has("WP\\0Z.WP"));
  EXPECT_FALSE(fs.has("WPREPLY.TXT"));  // nobody asked
}

// Runs the demo station's own mail from end to end. A change to its files or to the rules of
// filing shows here as other counts or other replies.
TEST(ServeCommand, ServesTheDemoStationsMailAsItsReadmeSays) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("WPMAIL.TXT", plovan::testing::demo_station_file("WPMAIL.TXT"));
  // The run before it matters: it puts the station's own updates on file, and the counts and
  // answers below are those that follow it.
  ASSERT_EQ(run_wp(fs, {"run", "U"}).status, 0);
  WpResult r = run_wp(fs, {"serve", "WPMAIL.TXT"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: serve WPMAIL.TXT: 4 messages read, 0 served before, 4 added, 1 replaced, 1 "
            "unchanged, 1 rejected, 4 "
            "queries answered, 2 "
            "replies written, 0 messages unanswered, 1 passed over");
  // Five answer lines for four queries: each query gives at least a line, the miss on NOBODY1
  // included, so one of them found two entries. The two replies go to different boards and take
  // the BIDs $W1 and $W2.
  EXPECT_EQ(fs.content("WPREPLY.TXT"),
            "SP KB1USR @ W1ABC.#NEB.MA.USA.NA < N0CALL $W1_N0CALL\r\nWP Reply\r\n"
            "On 950601 W1AW @ W1ABC.#NEB.MA.USA.NA zip 06111 HIRAM ?\r\n"
            "On 011130 K1AB @ W1ABC.#NEB.MA.USA.NA zip ? ANN ?\r\n"
            "On 261224 K1ZZZ @ W1ABC.#NEB.MA.USA.NA zip 01850 Zoe Lowell MA\r\n"
            "*** NOBODY1 not found.\r\n/EX\r\n"
            "SP KB2ABC @ N0XYZ.#ABC.DE.USA.NA < N0CALL $W2_N0CALL\r\nWP Reply\r\n"
            "On 980101 KA1XYZ @ N0XYZ.#ABC.DE.USA.NA zip 03101 ? ?\r\n/EX\r\n");
}

// Both commands write messages in the board's name, so both must refuse to start without it; their
// errors differ only in what would have come from the board.
TEST(ServeCommand, NeedsTheBoardsCallsignAsExportOfAMessageDoes) {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  // The WP directory and the lookup file are still set. The directory is checked before the
  // callsign, so without it the run could end on another error than the one meant here.
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\nH_LOOKUP_FILE = HLOOKUP.ZQ\r\n");
  fs.put("IN.TXT", "SP WP < K5ABC\r\nq\r\nW5UA ?\r\n/EX\r\n");
  WpResult r = run_wp(fs, {"serve", "IN.TXT"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plovan-wp: PARMS.ZQ names no ZQ_SIGN, the board the replies come from\n");
  r = run_wp(fs, {"export", "--message", "WP@W1ABC"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "plovan-wp: PARMS.ZQ names no ZQ_SIGN, the board the message comes from\n");
}

// A WP file that cannot be written is named, costs its entries, and leaves
// the replies unwritten, to be sent when the message is served again.
TEST(ServeCommand, NamesAWpFileItCouldNotWriteAndSendsNoReplyOfIt) {
  MemoryFileSystem fs = station();
  // One message both updates and asks. W5UA is on file and could be answered, yet its reply must
  // be held back too, as the run did not get all its entries onto the disk.
  fs.put("IN.TXT",
         "SP WP < K5ABC\r\nWP Update\r\nOn 261201 K1ABC/U @ W5BBS.#NTX.TX.USA.NA zip 75001 Al Dallas\r\n"
         "W5UA ?\r\n/EX\r\n");
  fs.fail(MemoryFileSystem::Op::kRename, error::kDiskFull);  // the WP files are renamed in first
  WpResult r = run_wp(fs, {"serve", "IN.TXT"});
  EXPECT_EQ(r.status, 1);
  // K1ABC ends in C, so the file named is 0C.WP. The error also gives the number of entries lost,
  // which is one here.
  EXPECT_EQ(
      r.err,
      "plovan-wp: error 61 (disk full) renaming to WP\\0C.WP: WP\\0C.WP stays as it was, 1 of the run's "
      "entries did not reach the disk\n");
  // The entry counts twice: as added when it was merged, and as failed when its file could not be
  // renamed into place. The answer for W5UA is not counted, since the summary drops answers whose
  // replies were never put in place.
  EXPECT_EQ(r.lines().back(),
            "plovan-wp: serve IN.TXT: 1 messages read, 0 served before, 1 added, 0 replaced, 0 unchanged, 0 "
            "rejected, 1 failed, 0 queries answered, 0 replies written, 0 messages unanswered");
  EXPECT_FALSE(fs.has("WP\\0C.WP"));
  EXPECT_FALSE(fs.has("WPREPLY.TXT"));
}

// Makes the disk fail at three points in the writing of the replies file. After each of them the
// old replies must stand unchanged, with no temporary beside them and no message remembered.
TEST(ServeCommand, AppendsItsRepliesAllOrNothing) {
  // A reply of an earlier run that must outlast each failure; it also gives the copy step
  // something to write.
  const std::string kOld = "SP K1ABC < N0CALL\r\nWP Reply\r\n*** K1XYZ not found.\r\n/EX\r\n";
  struct Case {
    const char* what;
    MemoryFileSystem::Op op;
    // Which call of that kind fails, counted from 1. The counts hang on the order of the job's end
    // and on this message filing no entry: the rename of a WP file would come first and shift
    // them.
    int nth;
    const char* err;
  };
  // The old content's copy, the new reply, its rename (after the BIDs').
  for (const Case& c : {Case{"copy", MemoryFileSystem::Op::kWrite, 1, "writing WPREPLY.TXT.~TMP"},
                        Case{"reply", MemoryFileSystem::Op::kWrite, 2, "writing WPREPLY.TXT.~TMP"},
                        Case{"rename", MemoryFileSystem::Op::kRename, 2, "renaming to WPREPLY.TXT"}}) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs = station();
    fs.put("WPREPLY.TXT", kOld);
    fs.put("IN.TXT", "SP WP < K5ABC\r\nq\r\nW5UA ?\r\n/EX\r\n");
    fs.fail(c.op, error::kDiskFull, c.nth);
    WpResult r = run_wp(fs, {"serve", "IN.TXT"});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, std::string("plovan-wp: error 61 (disk full) ") + c.err + "\n");
    // The query was answered before the failure, but the summary counts it as nothing because its
    // reply did not get into the file.
    EXPECT_NE(r.out.find("0 queries answered, 0 replies written"), std::string::npos) << r.out;
    EXPECT_EQ(fs.content("WPREPLY.TXT"), kOld);
    // The job gives up its temporary on a failure, so nothing half written is left behind under
    // that name.
    EXPECT_FALSE(fs.has("WPREPLY.TXT.~TMP"));
    // Not served: the next serve answers it.
    EXPECT_FALSE(fs.has("WPSERVED.ST"));
  }
}

// Makes so many messages that their replies have to be written in several batches, and compares
// the whole file, so that a reply lost, doubled or out of order where two batches meet would show.
TEST(ServeCommand, AnswersAnyNumberOfQueriesInOrder) {
  MemoryFileSystem fs = station();
  // Far more answers than are held at once: they are answered in batches.
  std::string message;
  std::string reply;
  // Reckoned at kMaxAnswers + 1 lines a message, this is twice what is held at once and seven
  // messages more, so the last batch is not a full one. It follows the two constants if they
  // change.
  const int kMessages = 2 * static_cast<int>(kAnswersHeld / (kMaxAnswers + 1)) + 7;
  for (int i = 0; i < kMessages; ++i) {
    // The digit changes with each message and the letter with every tenth: 0 gives K0AAB and 37
    // gives K7ADB. After 260 messages the callsigns come round again, which is why the title has
    // the number in it.
    std::string call =
        "K" + std::to_string(i % 10) + "A" + std::string(1, static_cast<char>('A' + i / 10 % 26)) + "B";
    // Each message its own: one read before is not answered again.
    message += "SP WP < " + call + "\r\nq" + std::to_string(i) + "\r\nW5* ?\r\n/EX\r\n";
    // The BIDs start at 1, so message i has the BID of i + 1. The text comes from bid_of, so the
    // test does not spell out how higher counts are written.
    reply += "SP " + call + " < N0CALL $" + bid_of(static_cast<std::uint64_t>(i) + 1, "N0CALL") +
             "\r\nWP Reply\r\nOn 261201 W5UA @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Dallas TX\r\n" +
             "On 261201 W5BBS @ W5BBS.#NTX.TX.USA.NA zip ? ? Dallas\r\n/EX\r\n";
  }
  fs.put("IN.TXT", message);
  WpResult r = run_wp(fs, {"serve", "--quiet", "IN.TXT"});
  EXPECT_NE(r.out.find(std::to_string(kMessages) + " replies written"), std::string::npos) << r.out;
  EXPECT_EQ(fs.content("WPREPLY.TXT"), reply);
}

// The wildcard query lines are sorted by their literal start: each must still
// find every entry it matches, a start of any length or none at all.
TEST(ServeCommand, AnswersEveryWildcardQueryWhateverTheStartItsPatternSpells) {
  MemoryFileSystem fs = station();
  // k12 is in small letters to show that case does not matter in matching, while the answer gives
  // the callsign as it stands on file.
  fs.put("WP\\0C.WP",
         "C~K1AB Q~W5BBS O~261201 \r\nC~K1ABC Q~W5BBS O~261201 \r\nC~k12 Q~W5BBS O~261201 \r\n"
         "C~W1ABC Q~W5BBS O~261201 \r\n");
  // The patterns start with K1, k1a, K1AB, K1ABCD and W5U, and three have no literal start at all:
  // *C, ?1* and *5*. K1ABCD is longer than any callsign on file and must end as a miss, not
  // disturb the queries around it.
  fs.put("IN.TXT",
         "SP WP < K5ABC\r\nq\r\nK1* ?\r\nk1a* ?\r\n*C ?\r\nK1AB? ?\r\nK1ABCD* ?\r\n?1* ?\r\n*5* ?\r\n"
         "W5U? ?\r\n/EX\r\n");
  ASSERT_EQ(run_wp(fs, {"serve", "--quiet", "IN.TXT"}).status, 0);
  // The entries of 0C.WP have no ZIP, name or QTH, so their answers end alike in three question
  // marks.
  auto on = [](const char* call, const char* home) {
    return std::string("On 261201 ") + call + " @ " + home + " zip ? ? ?\r\n";
  };
  const std::string w5ua = "On 261201 W5UA @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Dallas TX\r\n";
  const std::string w5bbs = "On 261201 W5BBS @ W5BBS.#NTX.TX.USA.NA zip ? ? Dallas\r\n";
  // The answers keep the order of the query lines, whatever order they were looked up in. K1AB?
  // finds K1ABC but not K1AB, as "?" stands for exactly one character. *5* finds W5UA and W5BBS,
  // which are in two different WP files; a home board with a 5 in it does not count.
  EXPECT_EQ(fs.content("WPREPLY.TXT"), "SP K5ABC < N0CALL $W1_N0CALL\r\nWP Reply\r\n" +
                                           // K1*
                                           on("K1AB", "W5BBS") + on("K1ABC", "W5BBS") + on("k12", "W5BBS") +
                                           // k1a*
                                           on("K1AB", "W5BBS") + on("K1ABC", "W5BBS") +
                                           // *C
                                           on("K1ABC", "W5BBS") + on("W1ABC", "W5BBS") +
                                           // K1AB?
                                           on("K1ABC", "W5BBS") + "*** K1ABCD* not found.\r\n" +
                                           // ?1*
                                           on("K1AB", "W5BBS") + on("K1ABC", "W5BBS") + on("k12", "W5BBS") +
                                           on("W1ABC", "W5BBS") +
                                           // *5*, W5U?
                                           w5ua + w5bbs + w5ua + "/EX\r\n");
}

TEST(OldUpdateForm, IsAUserUpdateOfToday) {
  // The fields are the kind of line, the callsign, the board and the QTH.
  WpRequest r{WpRequest::kOldUpdate, "W5UA", "W5BBS", "Fort Worth"};
  // The old form has neither name nor ZIP, so both become "?". The board stays as it was written,
  // with no address added at this step.
  EXPECT_EQ(old_update_line(r, "261226"), "On 261226 W5UA/U @ W5BBS zip ? ? Fort Worth");
}

// A query's callsign is a pattern as find takes it: "?" one character.
TEST(ServeCommand, AnswersAQueryAsFindMatchesItsPattern) {
  MemoryFileSystem fs = station();
  // Four callsigns around the pattern W?ABC: W1ABC and w9abc have one character in the place of
  // "?", WABC has none and W12ABC has two, so only the first two match.
  fs.put("WP\\0C.WP",
         "C~W1ABC Q~W1XYZ.#NEB.MA.USA.NA O~261201 \r\nC~WABC Q~W1XYZ.#NEB.MA.USA.NA O~261201 \r\n"
         "C~W12ABC Q~W1XYZ.#NEB.MA.USA.NA O~261201 \r\nC~w9abc Q~W1XYZ.#NEB.MA.USA.NA O~261201 \r\n");
  fs.put("IN.TXT", "SP WP < K5ABC\r\nquery\r\nW?ABC ?\r\nw*a ?\r\n/EX\r\n");
  WpResult r = run_wp(fs, {"serve", "--quiet", "IN.TXT"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The query w*a finds W5UA alone, since the four callsigns in 0C.WP end in C and W5BBS in S.
  EXPECT_EQ(fs.content("WPREPLY.TXT"),
            "SP K5ABC < N0CALL $W1_N0CALL\r\nWP Reply\r\n"
            "On 261201 W1ABC @ W1XYZ.#NEB.MA.USA.NA zip ? ? ?\r\n"
            "On 261201 w9abc @ W1XYZ.#NEB.MA.USA.NA zip ? ? ?\r\n"
            "On 261201 W5UA @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Dallas TX\r\n/EX\r\n");
  std::vector<std::string> found;
  // Keeps the first column, the callsign; the first line is the heading, which is why "callsign"
  // leads the expected list.
  for (const std::string& line : run_wp(fs, {"find", "W?ABC", "--format", "csv"}).lines())
    found.push_back(line.substr(0, line.find(',')));
  // The find command must give the same callsigns as the reply above, in the same order, so that
  // the two ways of asking do not drift apart.
  EXPECT_EQ(found, (std::vector<std::string>{"callsign", "W1ABC", "w9abc"}));
}

}  // namespace
}  // namespace plovan::wp
