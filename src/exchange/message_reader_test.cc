/*
 * Feeds whole message files, held in memory, to read_messages and single lines to parsers of
 * message_line.h, and compares what comes out with tables of expected text. For files, a recording
 * sink turns each callback into a string, so one comparison of vectors checks the content and the
 * order of the calls together. A new case is a new row, and its expected text must have the exact
 * form the helpers build, blanks included.
 */
#include "exchange/message_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/case_name.h"
#include "testing/memory_file_system.h"

namespace plovan::wp {
namespace {

// Each thing the reader tells, as one line of text.
class Told : public MessageSink {
 public:
  // An absent QTH still gives "[]" and an absent ZIP leaves the blank before it, so "route
  // 261203/0000 W1ABC W1ABC [] " must keep its last blank in the tables.
  void route(const RouteLine& r) override {
    said.push_back("route " + r.date + "/" + r.time + " " + r.board + " " + r.address + " [" + r.qth + "] " +
                   r.zip);
  }
  // The BID, the command line and headers_only are not put into the text, so a row says nothing of
  // them.
  void head(const MessageHead& h) override {
    said.push_back("head " + h.to + "@" + h.at + " < " + h.from + "@" + h.reply_at + " '" + h.title + "'" +
                   (h.to_wp() ? " to WP" : "") + (h.wp_update() ? " update" : ""));
  }
  void line(std::string_view text, bool too_long) override {
    // The view is good only during the call, so its bytes are copied. An ordinary line gets no
    // mark: an empty body line is told as "", and a body line "end" would look like the end of a
    // message.
    said.push_back((too_long ? "long " : "") + std::string(text));
  }
  void end() override { said.emplace_back("end"); }
  std::vector<std::string> said;
};

std::vector<std::string> read(const std::string& bytes) {
  MemoryFileSystem fs;
  fs.put("IN.TXT", bytes);
  MessageLines source(fs.open("IN.TXT", OpenMode::kRead));
  Told told;
  read_messages(source, told);
  return told.said;
}

struct FileCase {
  const char* what;
  std::string bytes;
  std::vector<std::string> told;
};

// GoogleTest finds PrintTo by the argument's type, so it must stay in the namespace of FileCase;
// without it a failure would show the raw bytes of the struct.
void PrintTo(const FileCase& c, std::ostream* os) { *os << c.what; }

class MessageFile : public ::testing::TestWithParam<FileCase> {};

TEST_P(MessageFile, IsToldAsItsMessages) { EXPECT_EQ(read(GetParam().bytes), GetParam().told); }

// A file of more than one block read (64 KB): stray lines between its
// messages fill the first, which holds no Ctrl-Z, and the Ctrl-Z that ends
// the second message stands in a later one.
std::string ctrl_z_in_a_later_block() {
  std::string bytes = "SP WP < W1ABC\nwp update\nK1ZZZ ?\n/EX\n";
  while (bytes.size() < 70000) bytes += "a stray line between two messages\n";
  // The literal is parted after \x1a because a hex escape takes every hex digit that follows, and
  // the "a" of "after" is one. The reader cuts the line at the Ctrl-Z, so "K2ZZZ ?" is told and
  // "after its end" is dropped.
  return bytes +
         "ST WP < N0XYZ\nQuery\nK2ZZZ ?\x1a"
         "after its end\nstray line\n";
}

// Routes come before the head because the head is held back until the first line that is no R:
// line. In the file without command lines, the second R: line stands after the empty line that
// ends the headers, so it is told as body text and not as a route. The line of 300 bytes comes
// back as 256, one more than kMaxLine, which is all that is kept of a long line.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageFile,
    ::testing::Values(
        FileCase{
            "two messages of the import form, the R lines before the text",
            "SP WP @ N0CALL < W5BBS $BID1\r\nWP Update\r\n"
            "R:261202/0100Z @:K5HUB.#NTX.TX.USA.NA\r\nR:261201/2359z @:W5BBS.#NTX.TX.USA.NA [Dallas] "
            "Z:75001\r\n"
            "\r\nOn 261201 W5UA/U @ W5BBS zip ? Uma ?\r\n/EX\r\n"
            "sb all @ ww < k1abc\r\nhello\r\nR:261203/0000 @:W1ABC\r\ntext\r\n/ex\r\n",
            {"route 261202/0100 K5HUB K5HUB.#NTX.TX.USA.NA [] ",
             "route 261201/2359 W5BBS W5BBS.#NTX.TX.USA.NA [Dallas] 75001",
             "head WP@N0CALL < W5BBS@ 'WP Update' to WP update", "", "On 261201 W5UA/U @ W5BBS zip ? Uma ?",
             "end", "route 261203/0000 W1ABC W1ABC [] ", "head ALL@WW < K1ABC@ 'hello'", "text", "end"}},
        FileCase{"a Ctrl-Z ends a message and lines between messages belong to none",
                 "SP WP < W1ABC\nwp update\nK1ZZZ ?\x1a\nstray line\nST WP < N0XYZ\nQuery\n\x1a",
                 {"head WP@ < W1ABC@ 'wp update' to WP update", "K1ZZZ ?", "end",
                  "head WP@ < N0XYZ@ 'Query' to WP", "end"}},
        FileCase{"a Ctrl-Z in a later block of the file ends its message there",
                 ctrl_z_in_a_later_block(),
                 {"head WP@ < W1ABC@ 'wp update' to WP update", "K1ZZZ ?", "end",
                  "head WP@ < N0XYZ@ 'Query' to WP", "K2ZZZ ?", "end"}},
        FileCase{
            "a file without command lines is one message, its headers first",
            "R:261224/0412Z @:N0XYZ.#ABC.DE.USA.NA #:4711 [Springfield] $:4711_W1ABC\r\n"
            "From: W1ABC@W1ABC.#NEB.MA.USA.NA\r\nto: wp @ n0xyz\r\nSubject: WP Update\r\n\r\n"
            "R:261220/0000 @:K1ZZZ\r\nOn 261220 KA1XYZ/U @ N0XYZ zip ? Kate ?\r\n/EX\r\nafter the end\r\n",
            {"route 261224/0412 N0XYZ N0XYZ.#ABC.DE.USA.NA [Springfield] ",
             "head WP@N0XYZ < W1ABC@W1ABC.#NEB.MA.USA.NA 'WP Update' to WP update", "R:261220/0000 @:K1ZZZ",
             "On 261220 KA1XYZ/U @ N0XYZ zip ? Kate ?", "end"}},
        FileCase{"a message cut off by the end of the file ends, a long line told",
                 "SP WP < W1ABC\r\nTitle\r\n" + std::string(300, 'x') + "\r\n",
                 {"head WP@ < W1ABC@ 'Title' to WP", "long " + std::string(256, 'x'), "end"}},
        FileCase{"an empty file and one of empty lines hold no message", "\r\n\r\n", {}}),
    plovan::testing::CaseName());

struct RouteCase {
  const char* what;
  std::string text;
  std::optional<std::vector<std::string>> fields;  // date, time, board, address, QTH, ZIP
};

void PrintTo(const RouteCase& c, std::ostream* os) { *os << c.what; }

class RouteHeader : public ::testing::TestWithParam<RouteCase> {};

TEST_P(RouteHeader, GivesTheBoardItNames) {
  std::optional<RouteLine> r = parse_route_line(GetParam().text);
  // ASSERT_EQ leaves the test on a mismatch, so inside the if below the expected fields are there
  // to be dereferenced.
  ASSERT_EQ(r.has_value(), GetParam().fields.has_value());
  if (r) {
    EXPECT_EQ((std::vector<std::string>{r->date, r->time, r->board, r->address, r->qth, r->zip}),
              *GetParam().fields);
  }
}

// Brackets are taken out before the words are parted: "@:W5BBS[Dallas]Z:75001 [Fort" gives the QTH
// "Dallas" and the words "@:W5BBS", "Z:75001" and "[Fort", the last ignored. With no closing
// bracket the QTH stays empty and "[Fort" is again just a word. "1200Zulu" fails since only one
// "Z" may follow the time before a blank.
INSTANTIATE_TEST_SUITE_P(
    Table, RouteHeader,
    ::testing::Values(RouteCase{"the full shape",
                                "R:261201/1200z @:W5BBS.#NTX.TX.USA.NA [Fort Worth TX] Z:76101 #:4711 $:B1",
                                {{"261201", "1200", "W5BBS", "W5BBS.#NTX.TX.USA.NA", "Fort Worth TX",
                                  "76101"}}},
                      RouteCase{"an older board's call alone, in lower case",
                                "R:261201/1200 @:w5bbs",
                                {{"261201", "1200", "W5BBS", "W5BBS", "", ""}}},
                      RouteCase{"the QTH after the other words, the board's SSID left out",
                                "R:261201/0000Z #:1 @:VE3RPT-1.#ON.CAN.NA Z:K1A [Ottawa]",
                                {{"261201", "0000", "VE3RPT", "VE3RPT.#ON.CAN.NA", "Ottawa", "K1A"}}},
                      RouteCase{"a board in lower case with its SSID",
                                "R:261201/0000Z @:ve3rpt-12.#on.can.na",
                                {{"261201", "0000", "VE3RPT", "VE3RPT.#ON.CAN.NA", "", ""}}},
                      RouteCase{"words against the brackets, a bracket left open",
                                "R:261201/1200Z @:W5BBS[Dallas]Z:75001 [Fort",
                                {{"261201", "1200", "W5BBS", "W5BBS", "Dallas", "75001"}}},
                      RouteCase{"a bracket that is not closed",
                                "R:261201/1200Z [Fort @:W5BBS Z:75001",
                                {{"261201", "1200", "W5BBS", "W5BBS", "", "75001"}}},
                      RouteCase{"no board", "R:261201/1200Z #:4711 [Dallas]", std::nullopt},
                      RouteCase{"a board that is no callsign", "R:261201/1200Z @:SYSOP", std::nullopt},
                      RouteCase{"a date that is not six digits", "R:26121/1200Z @:W5BBS", std::nullopt},
                      RouteCase{"text that begins like one", "R:261201/1200Zulu @:W5BBS", std::nullopt}),
    plovan::testing::CaseName());

struct LineCase {
  const char* what;
  std::string text;
  std::string gives;  // what parse_wp_request or parse_command_line make of it
};

void PrintTo(const LineCase& c, std::ostream* os) { *os << c.what; }

std::string request_text(const WpRequest& r) {
  switch (r.kind) {
    case WpRequest::kNone:
      return "nothing";
    case WpRequest::kQuery:
      return "query " + r.call;
    case WpRequest::kReplyTo:
      return "reply to " + r.call + " @ " + r.board;
    case WpRequest::kOldUpdate:
      return "update " + r.call + " '" + r.qth + "' " + r.board;
  }
  // Reached only by a value that is none of the enumerators. The switch has no default, so a
  // compiler can warn when a new kind is not handled.
  return {};
}

class WpBodyLine : public ::testing::TestWithParam<LineCase> {};

TEST_P(WpBodyLine, AsksForWhatItSays) {
  EXPECT_EQ(request_text(parse_wp_request(GetParam().text)), GetParam().gives);
}

// "hello ?" asks for nothing because a pattern without a wildcard must be a callsign, which needs
// a digit. "73 de W5UA" has the three words of the old update form, but "73" is too short for a
// callsign and has no letter. In "W5UA Fort Worth W5BBS" the QTH is all that stands between the
// first and last words.
INSTANTIATE_TEST_SUITE_P(
    Table, WpBodyLine,
    ::testing::Values(
        LineCase{"a query", "w5ua ?", "query W5UA"}, LineCase{"the older query", "W5UA QTH?", "query W5UA"},
        LineCase{"a wildcard query", "EA3* ?", "query EA3*"},
        LineCase{"a query of one unknown character", "w?abc ?", "query W?ABC"},
        LineCase{"every callsign", "* qth?", "query *"},
        LineCase{"a query of no callsign", "hello ?", "nothing"},
        LineCase{"the DE line", "de k1abc @ w1abc.#neb.ma.usa.na", "reply to K1ABC @ W1ABC.#NEB.MA.USA.NA"},
        LineCase{"the old update form", "W5UA Fort Worth W5BBS", "update W5UA 'Fort Worth' W5BBS"},
        LineCase{"the old form with a one-word QTH", "k1zzz Boston w1abc\r", "update K1ZZZ 'Boston' W1ABC"},
        LineCase{"an update line", "On 261201 W5UA/U @ W5BBS zip ? Uma ?", "nothing"},
        LineCase{"text", "73 de W5UA", "nothing"},
        LineCase{"a board that is no callsign", "W5UA Dallas TEXAS", "nothing"}),
    plovan::testing::CaseName());

class CommandLineShape : public ::testing::TestWithParam<LineCase> {};

TEST_P(CommandLineShape, StartsAMessageOrNot) {
  std::optional<CommandLine> c = parse_command_line(GetParam().text);
  // Absent parts leave their marks standing, so a line without a board gives "@  <" with two
  // blanks and one without a BID ends in "$".
  std::string gives =
      c ? std::string(1, c->kind) + " " + c->to + " @ " + c->at + " < " + c->from + " $" + c->bid
        : "no command line";
  EXPECT_EQ(gives, GetParam().gives);
}

// The sender comes upper-cased, the addressee as written. "SP WP @ K5HUB" has the four words a
// command line needs at least, but with "@" six are needed. A word after the sender must begin
// with "$" and be the last, so "more" spoils the line.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLineShape,
    ::testing::Values(LineCase{"private with board and BID", "SP WP @ K5HUB < W5BBS $26120_W5BBS",
                               "P WP @ K5HUB < W5BBS $26120_W5BBS"},
                      LineCase{"bulletin without a board", "sb ALL < k1abc", "B ALL @  < K1ABC $"},
                      LineCase{"traffic", "ST 75001 @ NTSTX < W5UA", "T 75001 @ NTSTX < W5UA $"},
                      LineCase{"no sender", "SP WP @ K5HUB", "no command line"},
                      LineCase{"words after the BID", "SP WP < W5BBS $B1 more", "no command line"},
                      LineCase{"another command", "SX WP < W5BBS", "no command line"}),
    plovan::testing::CaseName());

}  // namespace
}  // namespace plovan::wp
