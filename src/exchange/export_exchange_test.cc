/*
 * Runs the nightly export between two stations held in memory and compares what reaches the files
 * byte for byte. A small table first checks the type letter and address given by
 * export_update_lines. The other tests run the command kNightly on station_a(), then change an
 * entry, make a write fail or hand the message to station B, and run it again. What a run sends
 * depends on the ledger N0CALL.ST and the BID file left by the runs before it in the same
 * MemoryFileSystem, so the order of the steps matters.
 */
#include "exchange/export_exchange.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "exchange/export_lines.h"
#include "testing/case_name.h"
#include "testing/station.h"
#include "testing/wp_station.h"

namespace plovan::wp {
namespace {

using plovan::testing::run_wp;
using plovan::testing::TestProgram;
using plovan::testing::WpResult;

struct TypeCase {
  const char* what;
  std::string entry;
  std::string line;
};

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of TypeCase; a
// failed case is then shown by its name and not as raw bytes.
void PrintTo(const TypeCase& c, std::ostream* os) { *os << c.what; }

class ExportedType : public ::testing::TestWithParam<TypeCase> {};

TEST_P(ExportedType, IsWhatTheDataSays) {
  TestProgram t;
  plovan::testing::set_up_station(t);
  t.p.ZQ_SIGN = "W1ABC-2";
  std::string out;
  ExportLimits limits;
  // Type 0 leaves the letter to the entry's data, and without an ExportTo there are no records of
  // origin that could come before that rule.
  export_update_lines(GetParam().entry, {}, 0, "\n", out, limits, "W1ABC-2");
  EXPECT_EQ(out, GetParam().line);
}

// The board is W1ABC-2, so a home of W1ABC-1 still counts as this board and gives U. The entry
// W1ABC at W1ABC fits both U and I, and U wins because this board is asked about first. VE3RPT at
// VE3RPT-1 gives I, with the "-1" gone from the address; VE3ABC there fits neither and gives G.
INSTANTIATE_TEST_SUITE_P(
    Table, ExportedType,
    ::testing::Values(TypeCase{"a user of this board", "C~K1ZZZ Q~W1ABC.#NEB.MA.USA.NA O~261201 N~Zoe \r\n",
                               "On 261201 K1ZZZ/U @ W1ABC.#NEB.MA.USA.NA zip ? Zoe ?\n"},
                      TypeCase{"a user of this board's SSID", "C~K1ZZZ Q~W1ABC-1 O~261201 \r\n",
                               "On 261201 K1ZZZ/U @ W1ABC zip ? ? ?\n"},
                      TypeCase{"this board's own entry", "C~W1ABC Q~W1ABC.#NEB.MA.USA.NA O~261201 \r\n",
                               "On 261201 W1ABC/U @ W1ABC.#NEB.MA.USA.NA zip ? ? ?\n"},
                      TypeCase{"another board's own entry, its SSID left out of the address",
                               "C~VE3RPT Q~VE3RPT-1.#ON.CAN.NA O~261201 \r\n",
                               "On 261201 VE3RPT/I @ VE3RPT.#ON.CAN.NA zip ? ? ?\n"},
                      TypeCase{"a user of another board", "C~VE3ABC Q~VE3RPT.#ON.CAN.NA O~261201 \r\n",
                               "On 261201 VE3ABC/G @ VE3RPT.#ON.CAN.NA zip ? ? ?\n"}),
    plovan::testing::CaseName());

// Station A is the board W1ABC with two users, its own entry and a guess;
// station B is the demo station's board N0CALL.
const std::string kParmsA =
    ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = S\r\n;WP_FILE_SIZE = 32000\r\nZQ_SIGN = W1ABC\r\n"
    "H_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\nMSG_FILE = MSG.ZQ\r\nMSG_DIR = MSG\\\r\n";
const std::string kA0Z = "C~K1ZZZ Q~W1ABC.#NEB.MA.USA.NA O~261201 N~Zoe L~Lowell \r\n";
// Three callsigns ending in C share this file. By their data W1ABC and KA1ABC go out as U, while
// N1ABC, at home at N0XYZ, goes out as G, the one line that station B is expected not to file.
const std::string kA0C =
    "C~W1ABC Q~W1ABC.#NEB.MA.USA.NA O~261120 Z~02101 L~Boston \r\n"
    "C~KA1ABC Q~W1ABC.#NEB.MA.USA.NA O~261130 N~Kay \r\n"
    "C~N1ABC Q~N0XYZ.#ABC.DE.USA.NA O~261130 N~Guessed \r\n";

// The demo station goes in first, since the three files put after it replace its own of the same
// names.
MemoryFileSystem station_a() {
  MemoryFileSystem fs;
  plovan::testing::put_demo_station(fs);
  fs.put("PARMS.ZQ", kParmsA);
  fs.put("WP\\0Z.WP", kA0Z);
  fs.put("WP\\0C.WP", kA0C);
  return fs;
}

// N0CALL.ST is the ledger of what this neighbour has been sent, and OUT.TXT gathers the messages
// waiting for it.
const std::vector<std::string> kNightly = {"export",    "--changed", "N0CALL.ST", "--message",
                                           "WP@N0CALL", "-o",        "OUT.TXT"};

TEST(Exchange, BringsTheUsersOfOneStationToTheOtherWithTheDefaults) {
  MemoryFileSystem a = station_a();
  WpResult r = run_wp(a, kNightly);
  ASSERT_EQ(r.status, 0) << r.err;
  // Three entries of 0C.WP and one of 0Z.WP; the lines follow in that order, so the message opens
  // with W1ABC and closes with K1ZZZ.
  EXPECT_EQ(r.out, "plovan-wp: export OUT.TXT: 4 entries\n");
  std::string message = a.content("OUT.TXT");
  EXPECT_TRUE(message.starts_with("SP WP @ N0CALL < W1ABC $W1_W1ABC\r\nWP Update\r\nR:")) << message;
  // The QTH and ZIP of the R: line come from the board's own entry in kA0C, L~Boston and Z~02101.
  EXPECT_NE(message.find("Z @:W1ABC.#NEB.MA.USA.NA [Boston] Z:02101\r\n\r\nOn 261120 W1ABC/U"),
            std::string::npos)
      << message;
  EXPECT_TRUE(message.ends_with("On 261201 K1ZZZ/U @ W1ABC.#NEB.MA.USA.NA zip ? Zoe Lowell\r\n/EX\r\n"))
      << message;

  MemoryFileSystem b;
  plovan::testing::put_demo_station(b);
  b.put("IN.TXT", message);
  r = run_wp(b, {"serve", "--quiet", "IN.TXT"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The "?" sent for the ZIP comes back as an absent field, so the entry makes the round trip
  // unchanged.
  EXPECT_EQ(b.content("WP\\0Z.WP"), kA0Z);
  // The board's own line as its R: line gives it, dated now; not the guess.
  std::string b0c = b.content("WP\\0C.WP");
  // The comparison stops before the date, which is that of the run and not the 261120 of the
  // update line.
  EXPECT_TRUE(b0c.starts_with("C~W1ABC Q~W1ABC.#NEB.MA.USA.NA O~")) << b0c;
  EXPECT_TRUE(b0c.ends_with(" Z~02101 L~Boston \r\nC~KA1ABC Q~W1ABC.#NEB.MA.USA.NA O~261130 N~Kay \r\n"))
      << b0c;
}

TEST(Exchange, SendsNothingTheSecondTimeAndExactlyTheChangedEntryAfterOneChange) {
  MemoryFileSystem a = station_a();
  ASSERT_EQ(run_wp(a, kNightly).status, 0);
  const std::string first = a.content("OUT.TXT");
  WpResult r = run_wp(a, kNightly);
  EXPECT_EQ(r.out, "plovan-wp: export OUT.TXT: 0 entries\n");
  // A night with nothing to send leaves the neighbour's file as it was.
  EXPECT_EQ(a.content("OUT.TXT"), first);

  a.put("WP\\0Z.WP", "C~K1ZZZ Q~W1ABC.#NEB.MA.USA.NA O~261202 N~Zoe L~Lowell MA \r\n");
  // A failed export sends the same lines again next time.
  a.fail(MemoryFileSystem::Op::kWrite, error::kDiskFull);
  // The failure is used up by this run: the next one succeeds without anything being reset.
  EXPECT_EQ(run_wp(a, kNightly).status, 1);
  r = run_wp(a, kNightly);
  EXPECT_EQ(r.out, "plovan-wp: export OUT.TXT: 1 entry\n");
  // The night's message follows the one nobody fetched, with a BID of its own.
  std::string both = a.content("OUT.TXT");
  ASSERT_TRUE(both.starts_with(first));
  std::string message = both.substr(first.size());
  // The first night took W1. Neither the night without lines nor the failed one used up a number,
  // so this message is W2.
  EXPECT_TRUE(message.starts_with("SP WP @ N0CALL < W1ABC $W2_W1ABC\r\n")) << message;
  // Compared from the empty line after the header to the very end, so a second update line would
  // fail here.
  EXPECT_EQ(message.substr(message.find("\r\n\r\n")),
            "\r\n\r\nOn 261202 K1ZZZ/U @ W1ABC.#NEB.MA.USA.NA zip ? Zoe Lowell MA\r\n/EX\r\n");
  EXPECT_EQ(run_wp(a, kNightly).out, "plovan-wp: export OUT.TXT: 0 entries\n");
}

// The neighbour's file takes what it held and the night's message as two
// writes to its temporary: a failure of either, or half of the second
// written, leaves the file and the ledger as they were, and the lines go
// the next night.
TEST(Exchange, ANeighboursFileThatCannotBeWrittenStaysAsItWasAndItsLinesGoTheNextNight) {
  struct Case {
    const char* what;
    int nth_write;  // the BID file's write is the 1st
    bool short_write;
  };
  // On a night with lines to send, write 1 is the BID file, write 2 copies the old OUT.TXT to the
  // temporary and write 3 adds the message to it.
  for (const Case& c : {Case{"what the file held", 2, false}, Case{"the message", 3, false},
                        Case{"half of the message", 3, true}}) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem a = station_a();
    ASSERT_EQ(run_wp(a, kNightly).status, 0);
    const std::string first = a.content("OUT.TXT");
    const std::string ledger = a.content("N0CALL.ST");
    a.put("WP\\0Z.WP", "C~K1ZZZ Q~W1ABC.#NEB.MA.USA.NA O~261202 N~Zoe L~Lowell MA \r\n");
    // Set after the first night, so that the count begins with the writes of the second.
    a.fail(MemoryFileSystem::Op::kWrite, error::kDiskFull, c.nth_write, c.short_write);
    WpResult r = run_wp(a, kNightly);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "plovan-wp: cannot write OUT.TXT: error 61 (disk full) writing OUT.TXT.~TMP\n");
    EXPECT_EQ(a.content("OUT.TXT"), first);
    EXPECT_EQ(a.content("N0CALL.ST"), ledger);
    // The temporary is removed on failure too, and the next night starts without a leftover.
    EXPECT_FALSE(a.exists("OUT.TXT.~TMP"));
    r = run_wp(a, kNightly);
    EXPECT_EQ(r.out, "plovan-wp: export OUT.TXT: 1 entry\n");
    const std::string both = a.content("OUT.TXT");
    ASSERT_TRUE(both.starts_with(first));
    // Only the end is compared: the BID file had already been written on the failed night, before
    // the write that failed.
    EXPECT_TRUE(both.ends_with("\r\nOn 261202 K1ZZZ/U @ W1ABC.#NEB.MA.USA.NA zip ? Zoe Lowell MA\r\n/EX\r\n"))
        << both;
  }
}

TEST(Exchange, ADryRunShowsTheNightsMessageAndChangesNoFile) {
  MemoryFileSystem a = station_a();
  std::vector<std::string> words = kNightly;
  words.emplace_back("--dry-run");
  const std::vector<std::string> before = a.names();
  WpResult r = run_wp(a, words);
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(r.out.starts_with("SP WP @ N0CALL < W1ABC $W1_W1ABC\r\nWP Update\r\n")) << r.out;
  // The count goes to standard error, which leaves the message alone on standard output.
  EXPECT_EQ(r.err, "plovan-wp: export --dry-run: 4 entries would go to OUT.TXT; nothing written\n");
  // A ledger, BID file or temporary created by the dry run would show up as a new name.
  EXPECT_EQ(a.names(), before);
  // The real night after it gives the same BID the dry run showed.
  ASSERT_EQ(run_wp(a, kNightly).status, 0);
  EXPECT_EQ(a.content("OUT.TXT"), r.out);
}

TEST(Exchange, TheLedgerSaysWhatWentInWhichMessageAndSendsAgainFromANightOn) {
  MemoryFileSystem a = station_a();
  ASSERT_EQ(run_wp(a, kNightly).status, 0);
  WpResult r = run_wp(a, {"sent", "N0CALL.ST"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 5u) << r.out;
  // The date of the run is read back from the ledger's first six characters, as the test can't
  // know it beforehand.
  const std::string night = lines[0].substr(0, 6);
  EXPECT_EQ(lines[3], night + " W1_W1ABC On 261201 K1ZZZ/U @ W1ABC.#NEB.MA.USA.NA zip ? Zoe Lowell");
  EXPECT_EQ(lines[4], "plovan-wp: sent N0CALL.ST: 4 lines in 1 message");

  std::vector<std::string> again = kNightly;
  // The night named is itself included: the lines sent on that same date go again, under the new
  // BID W2.
  again.insert(again.end(), {"--again-since", night});
  r = run_wp(a, again);
  EXPECT_EQ(r.out, "plovan-wp: export OUT.TXT: 4 entries\n");
  EXPECT_NE(run_wp(a, {"sent", "N0CALL.ST"}).out.find(" W2_W1ABC On 261201 K1ZZZ/U"), std::string::npos);

  // Without --changed there is no ledger to send again from, which is a usage error (64); a ledger
  // that can't be read is a failure of the run (1).
  EXPECT_EQ(run_wp(a, {"export", "--again-since", night}).status, 64);
  EXPECT_EQ(run_wp(a, {"sent", "NONE.ST"}).status, 1);
  // A state file not of its form is named, and nothing is sent.
  for (const auto& [name, content] :
       {std::pair<std::string, std::string>{"N0CALL.ST", "plovan-wp sent 1\nseven\n"},
        {"WPBID.ST", "plovan-wp bids 1\nseven\n"}}) {
    // A fresh station for each bad file, so that the other state file is not at fault.
    MemoryFileSystem b = station_a();
    b.put(name, content);
    r = run_wp(b, kNightly);
    EXPECT_EQ(r.status, 1);
    EXPECT_TRUE(r.err.starts_with("plovan-wp: " + name + ": line ")) << r.err;
    EXPECT_FALSE(b.has("OUT.TXT"));
  }
}

TEST(Exchange, PassesANeighboursLinesOnWithTheirTypeAndNeverBackToIt) {
  MemoryFileSystem a = station_a();
  ASSERT_EQ(run_wp(a, kNightly).status, 0);
  MemoryFileSystem b;
  plovan::testing::put_demo_station(b);
  b.put("IN.TXT", a.content("OUT.TXT"));
  ASSERT_EQ(run_wp(b, {"serve", "--quiet", "IN.TXT"}).status, 0);
  std::string origins = b.content("WPORIGIN.ST");
  EXPECT_TRUE(origins.starts_with("plovan-wp origins 1\n")) << origins;
  EXPECT_NE(origins.find("\nK1ZZZ 261201 W1ABC U W1ABC\n"), std::string::npos) << origins;

  // Back to W1ABC: nothing of its own; on to another board: as they came.
  WpResult back = run_wp(b, {"export", "--changed", "W1ABC.ST", "--message", "WP@W1ABC.#NEB.MA.USA.NA"});
  ASSERT_EQ(back.status, 0) << back.err;
  EXPECT_EQ(back.out.find("W1ABC.#NEB"), std::string::npos) << back.out;
  // The three are W1ABC, KA1ABC and K1ZZZ. The address after --message is the full one, yet it
  // matches the plain callsign kept as the origin.
  EXPECT_NE(back.err.find("3 left out as they came from the board the lines go to"), std::string::npos)
      << back.err;
  WpResult on = run_wp(b, {"export", "--changed", "K9XYZ.ST", "--message", "WP@K9XYZ"});
  ASSERT_EQ(on.status, 0) << on.err;
  // By its data this entry would be G here, as its home is neither N0CALL nor K1ZZZ; the U is the
  // type remembered from the line that brought it.
  EXPECT_NE(on.out.find("\r\nOn 261201 K1ZZZ/U @ W1ABC.#NEB.MA.USA.NA zip ? Zoe Lowell\r\n"),
            std::string::npos)
      << on.out;
  EXPECT_NE(on.out.find("\r\nOn 261130 KA1ABC/U @ W1ABC"), std::string::npos) << on.out;
  EXPECT_NE(on.out.find(" W1ABC/I @ W1ABC.#NEB.MA.USA.NA zip 02101 ? Boston\r\n"), std::string::npos)
      << on.out;
  // An entry that is no longer the line filed takes the rule of today.
  b.put("WP\\0Z.WP", "C~K1ZZZ Q~W1ABC.#NEB.MA.USA.NA O~261205 N~Zoe \r\n");
  on = run_wp(b, {"export", "--message", "WP@K9XYZ"});
  // The records are looked up by callsign, date and home. None has the date 261205, so the type
  // falls back to the entry's data and becomes G.
  EXPECT_NE(on.out.find("\r\nOn 261205 K1ZZZ/G @ W1ABC"), std::string::npos) << on.out;
}

}  // namespace
}  // namespace plovan::wp
