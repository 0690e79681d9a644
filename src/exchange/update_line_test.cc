/*
 * Checks both directions between an update line, "On YYMMDD CALL/T @ HOME zip ZIP NAME QTH", and a
 * white-pages entry. Parsing gives either the fields or one PassedOver reason; writing gives a
 * line, or nothing when the entry has no usable date. The table kParseCases drives three tests:
 * its lines read by themselves, read one after another into the same UpdateParse, and, where
 * taken, formed into one reused WpEntry. A second table covers callers that judge only some types,
 * and a round trip joins writer and reader.
 */
#include "exchange/update_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testing/case_name.h"

namespace plovan::wp {
namespace {

// A row expects either a taken line, with passed_over kNone and both wp_line and type compared, or
// a refused one, where only the reason counts and wp_line stays "".
struct ParseCase {
  const char* what;
  // A std::string and not a C string, because one case holds a NUL inside its text and others are
  // put together at run time.
  std::string text;
  PassedOver passed_over;
  std::string wp_line;  // the entry line it gives, when taken
  // 'G' is also what the parser gives a callsign without "/T", so a taken row may leave this out
  // only when its line has no type or has "/G".
  char type = 'G';
};

// Google Test finds this overload by the argument's namespace and shows the description where it
// would otherwise dump the bytes of the struct.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.what; }

class UpdateLineParsing : public ::testing::TestWithParam<ParseCase> {};

TEST_P(UpdateLineParsing, GivesAnEntryOrWhyNot) {
  const ParseCase& c = GetParam();
  // The second argument is the latest date taken, tomorrow as the caller sees it: the table's
  // 261227 passes and 261228 gives kFutureDate.
  UpdateParse got = parse_update_line(c.text, "261227");
  EXPECT_EQ(got.passed_over, c.passed_over) << passed_over_text(got.passed_over);
  // A refused line has no entry to compare, so its leftover fields are not looked at here; the
  // test with the kept reading does that.
  if (c.passed_over != PassedOver::kNone) return;
  EXPECT_EQ(wp_line_of(got.line), c.wp_line);
  EXPECT_EQ(got.line.type, c.type);
}

// One character over the limit for a home address: whole it must give kHomeLength, and cut to 40
// it must pass. It has to stay above kParseCases, which copies from it while being initialised, as
// objects of one file are built in order of definition.
const std::string kLong = "ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLMNO";  // 41

// The length limits are tested from both sides: callsign 3 to 9, ZIP 8, name 12, QTH 30. A "?"
// leaves its field out of the entry. Years wrap: 990301 is taken as past, while 700101 counts as
// 2070 and is refused. Bytes below 32 and 127 are refused except a CR at the very end; 128 and up
// may stand in a QTH but not in a callsign. Literals are split after \x7f, \x1f and \x8e because a
// hex escape would swallow a following digit or letter A to F. The NUL case states its length, 36,
// since a plain literal would end at the NUL.
const std::vector<ParseCase> kParseCases = {
    ParseCase{"a board's own data", "On 111120 N4ZKF/I @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave 32955",
              PassedOver::kNone, "C~N4ZKF Q~N4ZKF.#NFL.FL.USA.NOAM O~111120 N~Dave Z~32118 L~32955 ", 'I'},
    ParseCase{"a user's data with unknown ZIP and QTH", "On 111120 KR8ZY/U @ KR8ZY zip ? john ?",
              PassedOver::kNone, "C~KR8ZY Q~KR8ZY O~111120 N~john ", 'U'},
    ParseCase{"a guess with nothing known", "On 111120 N0DEC/G @ N0ARY.#NCA.CA.USA.NOAM zip ? ? ?",
              PassedOver::kNone, "C~N0DEC Q~N0ARY.#NCA.CA.USA.NOAM O~111120 ", 'G'},
    ParseCase{"extra blanks between the words and at the end",
              "  On  111120   KR8ZY/U  @   KR8ZY  zip  44101   John   Cleveland   ", PassedOver::kNone,
              "C~KR8ZY Q~KR8ZY O~111120 N~John Z~44101 L~Cleveland ", 'U'},
    ParseCase{"the CR of a CR LF left on the line", "On 111120 KR8ZY/U @ KR8ZY zip ? john Akron\r",
              PassedOver::kNone, "C~KR8ZY Q~KR8ZY O~111120 N~john L~Akron ", 'U'},
    ParseCase{"a QTH with blanks inside",
              "On 990301 W1AW/U @ W1AW.#CT.USA.NOAM zip 06111 Hiram New  Britain CT", PassedOver::kNone,
              "C~W1AW Q~W1AW.#CT.USA.NOAM O~990301 N~Hiram Z~06111 L~New  Britain CT ", 'U'},
    ParseCase{"a callsign without /T is a guess", "On 111120 KR8ZY @ KR8ZY zip ? john ?", PassedOver::kNone,
              "C~KR8ZY Q~KR8ZY O~111120 N~john "},
    ParseCase{"a callsign's SSID removed", "On 111120 KR8ZY-12/U @ KR8ZY zip ? john ?", PassedOver::kNone,
              "C~KR8ZY Q~KR8ZY O~111120 N~john ", 'U'},
    ParseCase{"the longest fields the peers take",
              "On 111120 DL1ABCDEF/U @ " + kLong.substr(0, 40) + " zip 12345678 Maximilianus " +
                  std::string(30, 'Q'),
              PassedOver::kNone,
              "C~DL1ABCDEF Q~" + kLong.substr(0, 40) + " O~111120 N~Maximilianus Z~12345678 L~" +
                  std::string(30, 'Q') + " ",
              'U'},
    ParseCase{"a three-character callsign", "On 111120 K1A/U @ W1AW zip ? ? ?", PassedOver::kNone,
              "C~K1A Q~W1AW O~111120 ", 'U'},
    ParseCase{"a lowercase on", "on 111120 KR8ZY/U @ KR8ZY zip ? john ?", PassedOver::kNotAnUpdateLine, ""},
    ParseCase{"no @", "On 111120 KR8ZY/U KR8ZY zip ? john ?", PassedOver::kNotAnUpdateLine, ""},
    ParseCase{"no zip", "On 111120 KR8ZY/U @ KR8ZY ? john ?", PassedOver::kNotAnUpdateLine, ""},
    ParseCase{"a ZIP word written in capitals", "On 111120 KR8ZY/U @ KR8ZY ZIP ? john ?",
              PassedOver::kNotAnUpdateLine, ""},
    ParseCase{"no QTH at the end", "On 111120 KR8ZY/U @ KR8ZY zip ? john", PassedOver::kNotAnUpdateLine, ""},
    ParseCase{"a date of five digits", "On 11112 KR8ZY/U @ KR8ZY zip ? john ?", PassedOver::kBadDate, ""},
    ParseCase{"a date of seven digits", "On 1111201 KR8ZY/U @ KR8ZY zip ? john ?", PassedOver::kBadDate, ""},
    ParseCase{"a date with a letter", "On 11112O KR8ZY/U @ KR8ZY zip ? john ?", PassedOver::kBadDate, ""},
    ParseCase{"a thirteenth month", "On 111320 KR8ZY/U @ KR8ZY zip ? john ?", PassedOver::kBadDate, ""},
    ParseCase{"a 29 February of no leap year", "On 110229 KR8ZY/U @ KR8ZY zip ? john ?", PassedOver::kBadDate,
              ""},
    ParseCase{"a date of zeros", "On 000000 KR8ZY/U @ KR8ZY zip ? john ?", PassedOver::kBadDate, ""},
    ParseCase{"a 29 February of a leap year", "On 120229 KR8ZY/U @ KR8ZY zip ? john ?", PassedOver::kNone,
              "C~KR8ZY Q~KR8ZY O~120229 N~john ", 'U'},
    ParseCase{"an unknown update type", "On 111120 KR8ZY/X @ KR8ZY zip ? john ?", PassedOver::kBadType, ""},
    ParseCase{"a slash without a type", "On 111120 KR8ZY/ @ KR8ZY zip ? john ?", PassedOver::kBadType, ""},
    ParseCase{"a lowercase type", "On 111120 KR8ZY/u @ KR8ZY zip ? john ?", PassedOver::kBadType, ""},
    ParseCase{"a two-character callsign", "On 111120 K1/U @ KR8ZY zip ? john ?", PassedOver::kCallLength, ""},
    ParseCase{"a ten-character callsign", "On 111120 DL1ABCDEFG/U @ KR8ZY zip ? john ?",
              PassedOver::kCallLength, ""},
    ParseCase{"a hierarchical address of 41 characters", "On 111120 KR8ZY/U @ " + kLong + " zip ? john ?",
              PassedOver::kHomeLength, ""},
    ParseCase{"a ZIP of 9 characters", "On 111120 KR8ZY/U @ KR8ZY zip 123456789 john ?",
              PassedOver::kZipLength, ""},
    ParseCase{"a name of 13 characters", "On 111120 KR8ZY/U @ KR8ZY zip ? Maximilianusx ?",
              PassedOver::kNameLength, ""},
    ParseCase{"a QTH of 31 characters", "On 111120 KR8ZY/U @ KR8ZY zip ? john " + std::string(31, 'Q'),
              PassedOver::kQthLength, ""},
    // Strict: the lines come from the air.
    ParseCase{"a CR ending the callsign", "On 111120 W1ABC\r/I @ W1ABC zip ? ? ?", PassedOver::kControlByte,
              ""},
    ParseCase{"a NUL in the board", std::string("On 111120 W1ABC/I @ W1A\0BC zip ? ? ?", 36),
              PassedOver::kControlByte, ""},
    ParseCase{"a tab in the name", "On 111120 W1ABC/I @ W1ABC zip ? Jo\te ?", PassedOver::kControlByte, ""},
    ParseCase{"a DEL in the QTH", "On 111120 W1ABC/I @ W1ABC zip ? ? Akron\x7f", PassedOver::kControlByte,
              ""},
    ParseCase{"a Ctrl-Z at the end", "On 111120 W1ABC/I @ W1ABC zip ? ? Akron\x1a", PassedOver::kControlByte,
              ""},
    ParseCase{"a DEL amid the board",
              "On 111120 W1ABC/I @ W1\x7f"
              "ABC zip ? ? Akron",
              PassedOver::kControlByte, ""},
    ParseCase{"a byte 31 in the ZIP",
              "On 111120 W1ABC/I @ W1ABC zip 1\x1f"
              "2 ? Akron",
              PassedOver::kControlByte, ""},
    ParseCase{"bytes 126 and 128 to 255 in the QTH", "On 111120 W1ABC/I @ W1ABC zip ? ? ~\x80\xe9\xff\xa0~",
              PassedOver::kNone, "C~W1ABC Q~W1ABC O~111120 L~~\x80\xe9\xff\xa0~ ", 'I'},
    ParseCase{"a callsign with a sign", "On 111120 W1A.BC/I @ W1ABC zip ? ? ?", PassedOver::kBadCallsign, ""},
    ParseCase{"a callsign with a letter SSID", "On 111120 W1ABC-X/I @ W1ABC zip ? ? ?",
              PassedOver::kBadCallsign, ""},
    ParseCase{"a callsign of a high byte",
              "On 111120 W1\x8e"
              "BC/I @ W1ABC zip ? ? ?",
              PassedOver::kBadCallsign, ""},
    ParseCase{"a peer's date 0, read as 2070", "On 700101 W5UA @ W5BBS.#NTX.TX.USA.NA zip 75001 Uma Dallas",
              PassedOver::kFutureDate, ""},
    ParseCase{"the day after tomorrow", "On 261228 W5UA/U @ W5BBS zip ? ? ?", PassedOver::kFutureDate, ""},
    ParseCase{"tomorrow", "On 261227 W5UA/U @ W5BBS zip ? ? ?", PassedOver::kNone, "C~W5UA Q~W5BBS O~261227 ",
              'U'},
    ParseCase{"a peer's reply without a type, upper-cased",
              "On 261201 w5ua @ w5bbs.#ntx.tx.usa.na zip 75001 Uma Dallas TX", PassedOver::kNone,
              "C~W5UA Q~W5BBS.#NTX.TX.USA.NA O~261201 N~Uma Z~75001 L~Dallas TX ", 'G'},
    ParseCase{"a message header", "From: N4ZKF@N4ZKF.#NFL.FL.USA.NOAM", PassedOver::kNotAnUpdateLine, ""},
    ParseCase{"a routing line", "R:111120/1200Z @:N4ZKF.#NFL.FL.USA.NOAM #:1234 [Orlando] $:1234_N4ZKF",
              PassedOver::kNotAnUpdateLine, ""},
    ParseCase{"an empty line", "", PassedOver::kNotAnUpdateLine, ""},
    ParseCase{"text that begins with On", "On the air tonight @ nine zip it up folks",
              PassedOver::kNotAnUpdateLine, ""}};

// Google Test demands that the name generator given last yields unique names of ASCII letters,
// digits and underscores, while the descriptions hold blanks and signs.
INSTANTIATE_TEST_SUITE_P(Table, UpdateLineParsing, ::testing::ValuesIn(kParseCases), testing::CaseName());

// One reading kept across a message's lines: nothing of a line read before
// may stay in the fields of the next, whatever either line was.
TEST(UpdateLineParsingKept, GivesEachLineWhatAFreshReadingGives) {
  // Compares the reason and the fields even of refused lines, so that a value left by an earlier
  // line shows up there too. A field added to UpdateLine has to be added here or it goes
  // unchecked.
  auto same = [](const UpdateParse& a, const UpdateParse& b) {
    const UpdateLine& x = a.line;
    const UpdateLine& y = b.line;
    return a.passed_over == b.passed_over && x.date == y.date && x.call == y.call && x.type == y.type &&
           x.home == y.home && x.zip == y.zip && x.name == y.name && x.qth == y.qth;
  };
  UpdateParse kept;
  // A new tomorrow counts at once.
  parse_update_line("On 261228 W5UA/U @ W5BBS zip ? ? ?", "261227", kept);
  EXPECT_EQ(kept.passed_over, PassedOver::kFutureDate);
  // Only the limit differs from the call before: 261228 lies past 261227 but equals 261228, and an
  // equal date is taken. A parser that remembered its verdict or its limit would fail here.
  parse_update_line("On 261228 W5UA/U @ W5BBS zip ? ? ?", "261228", kept);
  EXPECT_EQ(kept.passed_over, PassedOver::kNone);
  // Two passes put neighbouring rows after each other in both orders. Going forward, the row with
  // nothing known follows one with the name john, so a name not cleared would be seen; going back,
  // it follows the row with extra blanks, which fills name, ZIP and QTH.
  for (bool backwards : {false, true}) {
    for (std::size_t k = 0; k < kParseCases.size(); ++k) {
      const ParseCase& c = kParseCases[backwards ? kParseCases.size() - 1 - k : k];
      parse_update_line(c.text, "261227", kept);
      // The overload without a kept object returns a new UpdateParse, which serves as the
      // reference.
      EXPECT_TRUE(same(kept, parse_update_line(c.text, "261227"))) << c.what;
    }
  }
}

// A line of a type not judged is read only as far as its "/T": whatever
// comes after it, it is a type not taken; what comes before it still counts.
TEST(UpdateLineParsingByType, ReadsALineOfATypeNotJudgedOnlyAsFarAsItsType) {
  // Unlike ParseCase, a row here states the type expected in the reading even when the line is
  // refused, which shows how far the parser got.
  struct Case {
    const char* text;
    // The letters of the types the caller wants; a line of a valid type outside them gives
    // kTypeNotTaken.
    const char* judged;
    PassedOver passed_over;
    // 'G' also stands for a type never reached or not valid: "/X" gives kBadType and leaves 'G'. A
    // bad date leaves 'U', as the type is settled before the date is checked.
    char type;
  };
  // Rows with the same text and different judged letters show the order of the checks. Day 32 with
  // a nine-character ZIP is kTypeNotTaken for "UI", but for "UGI" it is kBadDate, reported ahead
  // of the ZIP. A tab in the name is not noticed when the type is not judged, whereas a tab right
  // after "/U" is, because it belongs to the word that holds the type.
  const Case cases[] = {
      {"On 111132 N0DEC/G @ N0ARY zip 123456789 ? ?", "UI", PassedOver::kTypeNotTaken, 'G'},
      {"On 111132 N0DEC/G @ N0ARY zip 123456789 ? ?", "UGI", PassedOver::kBadDate, 'G'},
      {"On 111120 N0.DEC @ N0ARY zip ? ? ?", "UI", PassedOver::kTypeNotTaken, 'G'},
      {"On 111120 N0.DEC @ N0ARY zip ? ? ?", "G", PassedOver::kBadCallsign, 'G'},
      {"On 111120 KR8ZY/I @ KR8ZY zip ? john ?", "U", PassedOver::kTypeNotTaken, 'I'},
      {"On 111120 KR8ZY/X @ KR8ZY zip ? john ?", "U", PassedOver::kBadType, 'G'},
      {"On 111120 KR8ZY/U @ KR8ZY zip ? john", "U", PassedOver::kNotAnUpdateLine, 'G'},
      {"On 111120 KR8ZY/U @ KR8ZY zip ? john", "I", PassedOver::kTypeNotTaken, 'U'},
      {"On 111120 KR8ZY/U @ KR8ZY zip ? jo\tn ?", "U", PassedOver::kControlByte, 'G'},
      {"On 111120 KR8ZY/U @ KR8ZY zip ? jo\tn ?", "I", PassedOver::kTypeNotTaken, 'U'},
      {"On 111120 KR8ZY/U\t@ KR8ZY zip ? john ?", "I", PassedOver::kControlByte, 'G'},
      {"On\t111120 KR8ZY/G @ KR8ZY zip ? john ?", "UI", PassedOver::kControlByte, 'G'},
      {"From: KR8ZY/G", "UI", PassedOver::kNotAnUpdateLine, 'G'},
      {"On 111132 KR8ZY/U @ KR8ZY zip ? john ?", "UI", PassedOver::kBadDate, 'U'},
  };
  // Shared by all rows on purpose: the "/I" row leaves 'I' behind, and the "/X" row after it must
  // still show 'G'.
  UpdateParse got;
  for (const Case& c : cases) {
    parse_update_line(c.text, "261227", got, c.judged);
    EXPECT_EQ(got.passed_over, c.passed_over) << c.text << " judged " << c.judged;
    EXPECT_EQ(got.line.type, c.type) << c.text << " judged " << c.judged;
  }
}

// Only the first word is tested, so a true result does not mean the line parses: "On 11112 KR8ZY"
// passes here although the parser would refuse it. Leading blanks are skipped, and the word must
// be followed by a blank or the end, which rules out "Once" and a tab. "O" and "" check that short
// text is handled. WpServer::line uses this answer to tell updates from requests.
TEST(UpdateLineLooks, AnUpdateLineBeginsWithTheWordOn) {
  EXPECT_TRUE(looks_like_update_line("On 11112 KR8ZY"));
  EXPECT_TRUE(looks_like_update_line("  On"));
  EXPECT_FALSE(looks_like_update_line("on 111120 KR8ZY"));
  EXPECT_FALSE(looks_like_update_line("Once upon a time"));
  EXPECT_FALSE(looks_like_update_line("R:111120/1200Z"));
  EXPECT_TRUE(looks_like_update_line("On"));
  EXPECT_FALSE(looks_like_update_line("O"));
  EXPECT_FALSE(looks_like_update_line("On\t111120"));
  EXPECT_FALSE(looks_like_update_line(""));
}

// An entry and the type letter to write it with, next to the one line expected.
struct WriteCase {
  const char* what;
  // Filled by position in the order C, Q, O, E, N, Z, L; a present field carries its tag and a
  // closing blank, as in "N~Dave ", and an absent one is "".
  WpEntry entry;
  char type;
  // Holds nothing when the entry cannot be written as an update line.
  std::optional<std::string> line;
};

void PrintTo(const WriteCase& c, std::ostream* os) { *os << c.what; }

class UpdateLineWriting : public ::testing::TestWithParam<WriteCase> {};

TEST_P(UpdateLineWriting, WritesTheEntryAsOneUpdateLine) {
  const WriteCase& c = GetParam();
  // Compares the optionals whole, so a row expecting nothing fails if a line is written after all.
  EXPECT_EQ(update_line_of(c.entry, c.type), c.line);
}

// The reader splits words at blanks, so blanks in a name or ZIP must become "_", while the QTH
// comes last and keeps its own. The E~ field has no place in the line and is dropped. A missing,
// impossible or short date gives no line, which is why answer_line_of lends an undated entry a
// date before it calls the writer.
INSTANTIATE_TEST_SUITE_P(
    Table, UpdateLineWriting,
    ::testing::Values(WriteCase{"every field",
                                {"C~N4ZKF ", "Q~N4ZKF.#NFL.FL.USA.NOAM ", "O~111120 ", "E~x ", "N~Dave ",
                                 "Z~32118 ", "L~Deltona FL "},
                                'G',
                                "On 111120 N4ZKF/G @ N4ZKF.#NFL.FL.USA.NOAM zip 32118 Dave Deltona FL"},
                      WriteCase{"absent and empty fields as ?",
                                {"C~KR8ZY ", "Q~KR8ZY ", "O~111120 ", "", "N~ ", "", ""},
                                'U',
                                "On 111120 KR8ZY/U @ KR8ZY zip ? ? ?"},
                      WriteCase{"blanks in a name and a ZIP as _",
                                {"C~VE3ABC ", "Q~VE3XYZ.#ON.CAN.NOAM ", "O~050101 ", "", "N~Mary Ann ",
                                 "Z~K1A 0B1 ", "L~Ottawa ON "},
                                'I',
                                "On 050101 VE3ABC/I @ VE3XYZ.#ON.CAN.NOAM zip K1A_0B1 Mary_Ann Ottawa ON"},
                      WriteCase{"no date", {"C~KR8ZY ", "Q~KR8ZY ", "", "", "", "", ""}, 'G', std::nullopt},
                      WriteCase{"a date that is no day",
                                {"C~KR8ZY ", "Q~KR8ZY ", "O~000000 ", "", "", "", ""},
                                'G',
                                std::nullopt},
                      WriteCase{"a date that is not six digits",
                                {"C~KR8ZY ", "Q~KR8ZY ", "O~9901 ", "", "", "", ""},
                                'G',
                                std::nullopt}),
    testing::CaseName());

// The trip is not lossless: the underscores written for blanks stay, so "Mary Ann" returns as
// "Mary_Ann", whereas the two blanks inside the QTH survive.
TEST(UpdateLineRoundTrip, AnEntryWrittenAndReadBackGivesItsLine) {
  WpEntry e{"C~VE3ABC ",  "Q~VE3XYZ.#ON.CAN.NOAM ", "O~050101 ", "", "N~Mary Ann ",
            "Z~K1A 0B1 ", "L~Ottawa  ON "};
  // The optional may be dereferenced because 050101 is a real day, the condition for a line to be
  // written.
  UpdateParse back = parse_update_line(*update_line_of(e, 'U'), "261227");
  ASSERT_EQ(back.passed_over, PassedOver::kNone);
  EXPECT_EQ(wp_line_of(back.line),
            "C~VE3ABC Q~VE3XYZ.#ON.CAN.NOAM O~050101 N~Mary_Ann Z~K1A_0B1 L~Ottawa  ON ");
}

// serve forms every line's entry where the last line's fields were: none of
// an earlier entry's fields may stay, an E~ field included.
TEST(EntryOfUpdate, FormedIntoAnEntryUsedBeforeHoldsOnlyItsOwnFields) {
  WpEntry kept;
  // Set by hand because no update line carries a remark: without it the table could not show
  // whether entry_of clears this field.
  kept.E = "E~a remark ";
  for (bool backwards : {false, true}) {
    for (std::size_t k = 0; k < kParseCases.size(); ++k) {
      const ParseCase& c = kParseCases[backwards ? kParseCases.size() - 1 - k : k];
      // A refused line has no entry to form, so it is skipped and kept still holds the last taken
      // one.
      if (c.passed_over != PassedOver::kNone) continue;
      UpdateParse got = parse_update_line(c.text, "261227");
      entry_of(got.line, kept);
      // entry_line ends in CR LF, which the table's wp_line leaves off.
      EXPECT_EQ(kept.entry_line(), c.wp_line + "\r\n") << c.what;
    }
  }
}

}  // namespace
}  // namespace plovan::wp
