/*
 * Checks the way from the 96 bytes of a user record to an entry, and the import that runs over a
 * whole user file. The UserRecord tests pack a TestUser into bytes, decode them and look at the
 * fields, or pass them on to take_user_record and look at the entry and the screen. The
 * UserFileImport tests put a file in place through UserImport, run the job and judge it by the
 * record counter, the printed rows, the WP files or the failure thrown.
 */
#include "importers/user_record.h"

#include <gtest/gtest.h>

#include "importers/import_loop.h"
#include "importers/jobs.h"
#include "shell/program.h"
#include "testing/menu_jobs.h"
#include "testing/station.h"

namespace plovan {
namespace {

using testing::TestProgram;
using testing::TestUser;
using testing::user_record_bytes;

const TestUser kWorked{"N0CALL", "JOE", "N0XYZ", "12345"};

// Takes |u| apart as the import does; the entry, or nothing when dropped.
std::optional<WpEntry> take(TestProgram& t, const TestUser& u) {
  // Rejection rows stay on the screen of |t|, so a caller can check both the result and the
  // message of one call.
  if (!take_user_record(t.p, decode_user_record(user_record_bytes(u)))) return std::nullopt;
  return t.p.entry;
}

// A row with each text starting at its column.
std::string at_columns(std::initializer_list<std::pair<int, std::string>> parts) {
  std::string row;
  for (const auto& [col, text] : parts) {
    // Columns count from 1, so the row is padded to col - 1 before the text goes in; a longer row
    // would be cut there.
    row.resize(static_cast<std::size_t>(col - 1), ' ');
    row += text;
  }
  return row;
}

TEST(UserRecord, TakesTheWorkedRecordFieldByField) {
  TestProgram t;
  auto e = take(t, kWorked);
  ASSERT_TRUE(e);
  EXPECT_EQ(e->C, "C~N0CALL ");
  EXPECT_EQ(e->Q, "Q~N0XYZ ");
  EXPECT_EQ(e->O, "O~920315 ");
  EXPECT_EQ(e->N, "N~JOE ");
  EXPECT_EQ(e->Z, "Z~12345 ");
  EXPECT_EQ(e->E, "");
  EXPECT_EQ(e->L, "");
  EXPECT_EQ(t.row(1), "");
}

TEST(UserRecord, DecodesLittleEndianNumbersAtTheirOffsets) {
  TestUser u = kWorked;
  // -2 is stored as FE FF and the stamp below as 78 56 34 12, so a swapped byte order would show.
  u.flags = -2;
  u.stamp = 0x12345678;
  UserRecord r = decode_user_record(user_record_bytes(u));
  EXPECT_EQ(r.USER_FLAGS, -2);
  EXPECT_EQ(r.DATE_STAMP, 0x12345678);
  EXPECT_EQ(r.call_count, 6);
  // Bytes missing at the end of a short read count as zero.
  UserRecord cut = decode_user_record(user_record_bytes(u).substr(0, 62));
  // The flags lie at bytes 59 and 60, within the 62 that are left; the stamp starts at 64 and is
  // missing altogether.
  EXPECT_EQ(cut.USER_FLAGS, -2);
  EXPECT_EQ(cut.DATE_STAMP, 0);
}

TEST(UserRecord, TakesEachTextAsItsCountSaysUpToTheWidthOfItsArea) {
  // The numbers after flags and stamp are the count bytes of call, name, board and zip, where -1
  // stands for the text's own length. The # signs fill the rest of an area: a name count of 255 is
  // cut to the width of 20, which gives JOSEPH and 14 of them.
  struct Case {
    TestUser user;
    const char* c;
    const char* n;
    const char* q;
    const char* z;
  } cases[] = {
      {{"N0CALL", "JOE", "N0XYZ", "12345", 0, 0, 9}, "C~N0CALL ", "N~JOE ", "Q~N0XYZ ", "Z~12345 "},
      {{"N0CALL", "JOE", "N0XYZ", "12345", 0, 0, 3}, "C~N0C ", "N~JOE ", "Q~N0XYZ ", "Z~12345 "},
      {{"N0CALL", "JOSEPH", "N0XYZ", "12345", 0, 0, -1, 255},
       "C~N0CALL ",
       "N~JOSEPH############## ",
       "Q~N0XYZ ",
       "Z~12345 "},
      {{"N0CALL", "JOE", "N0XYZ", "12345", 0, 0, -1, -1, 7, 11},
       "C~N0CALL ",
       "N~JOE ",
       "Q~N0XYZ# ",
       "Z~12345##### "},
      {{"n0call", "Joe ", "n0xyz", "1 2", 0, 0}, "C~n0call ", "N~Joe  ", "Q~n0xyz ", "Z~1 2 "},
      // The SSID is cleaned off the callsign.
      {{"N0CA-7", "JOE", "N0XYZ", "12345"}, "C~N0CA ", "N~JOE ", "Q~N0XYZ ", "Z~12345 "},
  };
  for (const Case& c : cases) {
    TestProgram t;
    auto e = take(t, c.user);
    ASSERT_TRUE(e) << c.c;
    EXPECT_EQ(e->C, c.c);
    EXPECT_EQ(e->N, c.n);
    EXPECT_EQ(e->Q, c.q);
    EXPECT_EQ(e->Z, c.z);
  }
}

TEST(UserRecord, DropsAnEmptyRecordWithoutAMessageEvenWithTextInItsArea) {
  // The count byte decides, not the text: a count of 0 drops the record before the digit test,
  // which would print a rejection for an empty callsign.
  for (const std::string& call : {std::string("N0CALL"), std::string()}) {
    TestProgram t;
    TestUser u = kWorked;
    u.call = call;
    u.call_count = 0;
    EXPECT_FALSE(take(t, u));
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(t.row(r), "") << r;
  }
  TestProgram t;
  EXPECT_FALSE(take_user_record(t.p, decode_user_record(std::string(96, '\0'))));
  EXPECT_EQ(t.row(1), "");
}

TEST(UserRecord, RejectsACallsignOrHomeBoardWithoutDigitsInPrintZones) {
  // "Rejected Q~ABC " is 15 characters and leaves the cursor at column 16, so the callsign goes to
  // 29 and, ending at 38, the reason to 43. A board of two blanks leaves the cursor at 15 and also
  // moves on to 29; its reason is Poor, as No is kept for a Q~ with an empty value.
  struct Case {
    const char* call;
    const char* board;
    std::string line;
  } cases[] = {
      {"NOCALL", "N0XYZ", "Rejected C~NOCALL"},  // rows are read without trailing blanks
      {"N0CALL", "", at_columns({{1, "Rejected Q~ "}, {15, "C~N0CALL "}, {29, "No QTH data"}})},
      {"N0CALL", "ABC", at_columns({{1, "Rejected Q~ABC "}, {29, "C~N0CALL "}, {43, "Poor QTH data"}})},
      {"N0CALL-7", "ABC", at_columns({{1, "Rejected Q~ABC "}, {29, "C~N0CALL "}, {43, "Poor QTH data"}})},
      {"N0CALL", "ABCDEF", at_columns({{1, "Rejected Q~ABCDEF "}, {29, "C~N0CALL "}, {43, "Poor QTH data"}})},
      // Ending exactly on a zone start moves a whole zone on.
      {"N0CALL", "  ", at_columns({{1, "Rejected Q~   "}, {29, "C~N0CALL "}, {43, "Poor QTH data"}})},
  };
  for (const Case& c : cases) {
    TestProgram t;
    // The cursor is left behind this text, so the empty write_line ends row 5 and the rejection
    // starts in row 6. From column 1 it would leave a blank row.
    t.screen().locate(5, 1);
    t.screen().write("previous line");
    TestUser u = kWorked;
    u.call = c.call;
    u.board = c.board;
    EXPECT_FALSE(take(t, u)) << c.line;
    // An empty line first, then the rejection line.
    EXPECT_EQ(t.row(5), "previous line");
    EXPECT_EQ(t.row(6), c.line);
    EXPECT_EQ(t.screen().row(), 7);
    EXPECT_EQ(t.screen().col(), 1);
  }
}

TEST(UserRecord, DropsFlaggedRecordsWithoutAMessage) {
  // 256 and then 128 are taken off before the tests against 64 and 32: 272 leaves 16 and is kept,
  // 320 leaves 64 and is dropped, 512 still leaves 128 and is dropped. A negative value is below
  // all these limits, so -1 is kept.
  struct Case {
    std::int16_t flags;
    bool kept;
  } cases[] = {{96, false}, {64, false},  {32, false}, {0, true},    {31, true},
               {272, true}, {512, false}, {-1, true},  {320, false}, {32767, false}};
  for (const Case& c : cases) {
    TestProgram t;
    TestUser u = kWorked;
    u.flags = c.flags;
    EXPECT_EQ(take(t, u).has_value(), c.kept) << c.flags;
    EXPECT_EQ(t.row(1), "") << c.flags;
    EXPECT_EQ(t.row(2), "") << c.flags;
  }
}

TEST(UserRecord, LeavesOutAnEmptyNameOrZipButKeepsANameOfBlanks) {
  struct Case {
    const char* name;
    const char* zip;
    const char* n;
    const char* z;
  } cases[] = {
      {"", "12345", "", "Z~12345 "},
      {"JOE", "", "N~JOE ", ""},
      {"   ", "", "N~    ", ""},
      {"", " ", "", "Z~  "},
  };
  for (const Case& c : cases) {
    TestProgram t;
    TestUser u = kWorked;
    u.name = c.name;
    u.zip = c.zip;
    auto e = take(t, u);
    ASSERT_TRUE(e);
    EXPECT_EQ(e->N, c.n);
    EXPECT_EQ(e->Z, c.z);
    // The line must not end in a tag with an empty value; a name of three blanks passes, since
    // four blanks follow its tag.
    EXPECT_EQ(e->entry_line().find("~ \r"), std::string::npos);
  }
}

TEST(UserRecord, DatesAStampOfZeroOrLessAs810101) {
  for (std::int32_t stamp : {0, -1, -2147483647 - 1}) {
    TestProgram t;
    TestUser u = kWorked;
    u.stamp = stamp;
    EXPECT_EQ(take(t, u)->O, "O~810101 ") << stamp;
  }
}

// The user-file import over a user file of its own, run to its end.
struct UserImport {
  TestProgram t;
  explicit UserImport(const std::string& file) {
    testing::set_up_station(t);
    t.fs.put(testing::kUserFile, file);
  }
};

TEST(UserFileImport, ProcessesAPartialLastRecordWithZerosAndThenEnds) {
  // The 40 bytes kept below still hold the callsign and the board's count and text (bytes 35 to
  // 38); zip, flags and stamp count as zero. The short read ends the import, so the counter stops
  // at 2.
  TestUser partial{"N0ABC", "", "ABC", ""};
  UserImport run(testing::user_file({{"NOCALL", "JOE", "N0XYZ", ""}}) +
                 user_record_bytes(partial).substr(0, 40));
  testing::in_job(run.t.p, [&] { import_user_file(run.t.p); });
  EXPECT_EQ(run.t.p.USER_RECORD_NO, 2);
  auto rejected = testing::rows_starting(run.t, "Rejected ");
  ASSERT_EQ(rejected.size(), 2u);
  EXPECT_EQ(rejected[0], "Rejected C~NOCALL");
  EXPECT_EQ(rejected[1], at_columns({{1, "Rejected Q~ABC "}, {29, "C~N0ABC "}, {43, "Poor QTH data"}}));
}

TEST(UserFileImport, ReadsOneZeroRecordOfAnEmptyFileAndEnds) {
  UserImport run("");
  testing::in_job(run.t.p, [&] { import_user_file(run.t.p); });
  // The counter goes up before the read, which gets no bytes; the callsign count of zero then
  // drops the record silently.
  EXPECT_EQ(run.t.p.USER_RECORD_NO, 1);
  EXPECT_EQ(run.t.p.RUN_MODE, 1);
  EXPECT_TRUE(testing::rows_starting(run.t, "Rejected").empty());
  EXPECT_TRUE(testing::rows_starting(run.t, "Checking").empty());
}

TEST(UserFileImport, ReadsRecordsPastNumber32767) {
  // 32 766 empty records, then two that show their rejection lines.
  std::string file(std::size_t{96} * 32766, '\0');
  file += testing::user_file({{"ABCDEF", "", "", ""}, {"GHIJKL", "", "", ""}});
  UserImport run(file);
  EXPECT_NO_THROW(testing::in_job(run.t.p, [&] { import_user_file(run.t.p); }));
  // The file holds 32768 whole records, so its end shows only at the empty read numbered 32769.
  EXPECT_EQ(run.t.p.USER_RECORD_NO, 32769);
  auto rejected = testing::rows_starting(run.t, "Rejected ");
  ASSERT_EQ(rejected.size(), 2u);
  EXPECT_EQ(rejected[0], "Rejected C~ABCDEF");
  EXPECT_EQ(rejected[1], "Rejected C~GHIJKL");
  EXPECT_EQ(run.t.screen().bells(), 0);
}

TEST(UserFileImport, AReadFailureShowsTheErrorScreen) {
  UserImport run(testing::user_file({kWorked}));
  run.t.fs.fail(MemoryFileSystem::Op::kRead, error::kDeviceIo);
  try {
    testing::in_job(run.t.p, [&] { import_user_file(run.t.p); });
    FAIL() << "the import went on";
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, error::kDeviceIo);
  }
}

TEST(UserFileImport, FilesTheWorkedRecordWithItsHierarchicalAddress) {
  UserImport run(testing::user_file({kWorked}));
  testing::in_job(run.t.p, [&] { import_user_file(run.t.p); });
  // The record holds the bare N0XYZ, and take_user_record leaves it so; the rest of the address is
  // added on the way to the file.
  EXPECT_EQ(run.t.fs.content(testing::wp_file('L')),
            "C~N0CALL Q~N0XYZ.#ABC.DE.USA.NA O~920315 N~JOE Z~12345 \r\n");
  auto checking = testing::rows_starting(run.t, "Checking ");
  ASSERT_EQ(checking.size(), 1u);
  EXPECT_EQ(checking[0], "Checking C~N0CALL");
}

TEST(UserFileImport, OtherThenUserGoesOnAfterTheLastRecordTakenByU) {
  std::vector<TestUser> users;
  for (const char* call : {"N0AAA", "N0BBB", "N0CCC", "N0DDD"}) users.push_back({call, "", "N0XYZ", ""});
  UserImport run(testing::user_file(users));
  // A key waiting after the second record, and Q at the pause.
  run.t.console.key_at_poll(2, ' ');
  run.t.console.keys("Q");
  // Q at the pause leaves the job by BackToMenu, and the counter stays at 2 for the next job to go
  // on from.
  EXPECT_THROW(testing::in_job(run.t.p, [&] { import_user_file(run.t.p); }), BackToMenu);
  EXPECT_EQ(run.t.p.USER_RECORD_NO, 2);

  run.t.console.line(testing::kUserFile);
  run.t.console.keys("U");
  testing::in_job(run.t.p, [&] { testing::other_file_as_asked(run.t.p); });
  auto checking = testing::rows_starting(run.t, "Checking ");
  ASSERT_EQ(checking.size(), 2u);
  EXPECT_EQ(checking[0], "Checking C~N0CCC");
  EXPECT_EQ(checking[1], "Checking C~N0DDD");
  EXPECT_NE(run.t.fs.content(testing::wp_file('C')).find("C~N0CCC "), std::string::npos);
  // U's own line stands as it was written.
  EXPECT_EQ(run.t.fs.content(testing::wp_file('A')), "C~N0AAA Q~N0XYZ.#ABC.DE.USA.NA O~920315 \r\n");

  // U from the menu starts at record 1 again.
  testing::in_job(run.t.p, [&] { import_user_file(run.t.p); });
  checking = testing::rows_starting(run.t, "Checking ");
  ASSERT_GE(checking.size(), 4u);
  // The last four rows are this run's, whatever earlier rows are still listed.
  EXPECT_EQ(checking[checking.size() - 4], "Checking C~N0AAA");
}

}  // namespace
}  // namespace plovan
