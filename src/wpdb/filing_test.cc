/*
 * Files entries through file_entry on an in-memory file system and compares the whole WP file, the
 * report rows and the state left in Program with what is expected. A test builds a Filing, puts in
 * place the WP file it wants, sets RUN_MODE and the entry, and calls file(), which runs one job to
 * its end. A table covers the choice between adding, replacing and leaving alone; later tests
 * cover stored blanks, the report, the capacity limit and injected file failures. Filing empties
 * the entry, so it has to be set again before each further file().
 */
#include "wpdb/filing.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "shell/error_screen.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

using Op = MemoryFileSystem::Op;

constexpr const char* kWp = "C:\\ZQ\\WP\\1C.WP";
constexpr const char* kLookupFile = "C:\\ZQ\\HLOOKUP.ZQ";
const std::string kLookingUp = "                     Looking up Hier.Address for ";

// Lines of 1C.WP.
const std::string kOther = "C~K1ABC Q~K1BB O~900101 \r\n";
const std::string kLast = "C~N0ABC Q~N0BB O~900101 \r\n";
// Dated 900101 so that the cases can file an entry that is older (891231), equal or newer
// (950101).
const std::string kOld = "C~W1ABC Q~W1OLD.#OLD O~900101 N~OLD \r\n";
// Without an O~ field the line counts as date order 0, so even an entry dated 000001 replaces it.
const std::string kUndated = "C~W1ABC Q~W1OLD N~OLD \r\n";
const std::string kNew = "C~W1ABC Q~W1XYZ O~950101 N~JOHN \r\n";
// The Q~ field as the lookup completes it: W1XYZ and the address that the lookup file in Filing
// holds for it.
const std::string kLooked = "C~W1ABC Q~W1XYZ.#ABC.DE.USA.NA O~950101 N~JOHN \r\n";
// A Q~ field that already has a "." comes through unchanged, whether or not the run does a lookup.
const std::string kMerged = "C~W1ABC Q~W1XYZ.#MERGED O~950101 N~JOHN \r\n";

// A line that carries W1ABC's search key in its text, and lines ended by CR or LF alone.
const std::string kInside = "C~K1ABC Q~K1BB O~900101 L~C~W1ABC \r\n";
// With a lone CR or LF as line end, a replacement that looked for CR LF would run on and take the
// next line along.
const std::string kOldCr = "C~W1ABC Q~W1OLD.#OLD O~900101 N~OLD \r";
const std::string kLastCr = "C~N0ABC Q~N0BB O~900101 \r";
const std::string kOldLf = "C~W1ABC Q~W1OLD.#OLD O~900101 N~OLD \n";
const std::string kLastLf = "C~N0ABC Q~N0BB O~900101 \n";

// Cuts CR and LF but keeps the blank before them, so the CR LF that add_at_end puts in front of a
// new line restores the full line exactly.
std::string without_line_end(const std::string& line) { return line.substr(0, line.size() - 2); }

struct Filing {
  explicit Filing(Paths paths = Paths::kFast) : t(paths) {
    t.p.ZQWPAG_DIR = "C:\\ZQ\\WP\\";
    t.p.WP_FILE_TYPE = "M";
    // Far above the size of any file here, so the capacity check stays out of the way unless a
    // test lowers it.
    t.p.WP_FILE_SIZE = 32000;
    t.p.H_LOOKUP_FILE = kLookupFile;
    t.fs.add_directory("C:\\ZQ\\WP");
    t.fs.put(kLookupFile, "W1XYZ   .#ABC.DE.USA.NA\r\n");
  }
  // Files the entry in a job of its own, written at its end.
  void file() {
    // The change is held in the job's copy until the job ends, so wp_file(), which reads the file
    // system, can show it only after that. A Failure leaving here can therefore come from the
    // job's end as well as from file_entry.
    testing::in_job(t.p, [&] { file_entry(t.p); });
  }
  // Fields are given as they are stored, with tag, value and one closing blank, because this form
  // of file_entry takes p.entry as already formed.
  void set_entry(const std::string& q = "Q~W1XYZ ", const std::string& o = "O~950101 ") {
    t.p.entry.C = "C~W1ABC ";
    t.p.entry.Q = q;
    t.p.entry.O = o;
    t.p.entry.N = "N~JOHN ";
  }
  // The scrolling rows from row 1 down to the last one written.
  std::vector<std::string> rows() const {
    // Only empty rows at the end are dropped. The empty line written before "Checking" stays as
    // the first element, which is why expected lists begin with "".
    std::vector<std::string> out;
    for (int r = 1; r <= Screen::kScrollRows; ++r) out.push_back(t.row(r));
    while (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }
  // Keeps a missing file (nullopt) apart from an empty one (""): opening a WP file creates it even
  // when the entry is then dropped.
  std::optional<std::string> wp_file() const {
    if (!t.fs.has(kWp)) return std::nullopt;
    return t.fs.content(kWp);
  }
  testing::TestProgram t;
};

// A number's text has a blank on both sides. The size is followed by a piece that itself begins
// with a blank, hence two blanks after the size and one after the count.
std::string filed_in(std::size_t size, int run_count) {
  return "Filed in < C:\\ZQ\\WP\\1C.WP > Filesize is < " + std::to_string(size) + "  > Run count < " +
         std::to_string(run_count) + " >";
}

// Crosses the three paths (empty file, callsign not on file, callsign on file) with RUN_MODE 0, 1
// and 2, with the order of the dates and with the kinds of line end.
TEST(Filing, DecidesEveryPathByRunModeAndDate) {
  const std::optional<std::string> absent;
  struct Case {
    const char* what;
    int run_mode;
    // nullopt leaves the WP file missing before the run.
    std::optional<std::string> before;
    const char* q;
    const char* o;
    // Whether a "Looking up" row must appear; since all rows are compared, a lookup that is not
    // expected fails the case too.
    bool lookup;
    std::optional<std::string> after;
    const char* word;  // "" when nothing is filed
    // The line as written, line end included; the report shows it without its last three bytes.
    std::string filed;
  } cases[] = {
      {"empty, plain import", 0, absent, "Q~W1XYZ ", "O~950101 ", false, kNew, "Add ", kNew},
      {"empty, user file", 1, absent, "Q~W1XYZ ", "O~950101 ", true, kLooked, "Add ", kLooked},
      {"empty, merge", 2, absent, "Q~W1XYZ ", "O~950101 ", false, kNew, "Add ", kNew},
      {"4 bytes count as empty", 0, "abcd", "Q~W1XYZ ", "O~950101 ", false, kNew, "Add ", kNew},
      {"end, plain import", 0, kOther, "Q~W1XYZ ", "O~950101 ", false, kOther + kNew, "Add ", kNew},
      {"end, user file", 1, kOther, "Q~W1XYZ ", "O~950101 ", true, kOther + kLooked, "Add ", kLooked},
      {"end, merge with .", 2, kOther, "Q~W1XYZ.#MERGED ", "O~950101 ", true, kOther + kMerged, "Add ",
       kMerged},
      {"end, last line without its line end", 0, without_line_end(kOther), "Q~W1XYZ ", "O~950101 ", false,
       kOther + kNew, "Add ", kNew},
      {"plain import meets a callsign on file", 0, kOld, "Q~W1XYZ ", "O~990101 ", false, kOld, "", ""},
      {"newer, user file", 1, kOther + kOld + kLast, "Q~W1XYZ ", "O~950101 ", true, kOther + kLooked + kLast,
       "Edit ", kLooked},
      {"equal, user file", 1, kOther + kOld, "Q~W1XYZ ", "O~900101 ", false, kOther + kOld, "", ""},
      {"older, user file", 1, kOld, "Q~W1XYZ ", "O~891231 ", false, kOld, "", ""},
      {"newer, merge with .", 2, kOld + kLast, "Q~W1XYZ.#MERGED ", "O~950101 ", false, kMerged + kLast,
       "Edit ", kMerged},
      {"newer, merge without .", 2, kOld, "Q~W1XYZ ", "O~950101 ", true, kLooked, "Edit ", kLooked},
      {"old line without O~", 2, kOther + kUndated, "Q~W1XYZ.#MERGED ", "O~000001 ", false,
       kOther + "C~W1ABC Q~W1XYZ.#MERGED O~000001 N~JOHN \r\n", "Edit ",
       "C~W1ABC Q~W1XYZ.#MERGED O~000001 N~JOHN \r\n"},
      {"2005 is newer than 1999", 2, "C~W1ABC O~991231 \r\n", "Q~W1XYZ.#MERGED ", "O~050101 ", false,
       "C~W1ABC Q~W1XYZ.#MERGED O~050101 N~JOHN \r\n", "Edit ",
       "C~W1ABC Q~W1XYZ.#MERGED O~050101 N~JOHN \r\n"},
      {"1999 is older than 2005", 2, "C~W1ABC O~050101 \r\n", "Q~W1XYZ.#MERGED ", "O~991231 ", false,
       "C~W1ABC O~050101 \r\n", "", ""},
      {"1E5 on file is 100000, later than 050615", 2, "C~W1ABC O~1E5 \r\n", "Q~W1XYZ.#MERGED ", "O~050615 ",
       false, "C~W1ABC O~1E5 \r\n", "", ""},
      {"9.9E5 on file is 990000, older than 991231", 2, "C~W1ABC O~9.9E5 \r\n", "Q~W1XYZ.#MERGED ",
       "O~991231 ", false, "C~W1ABC Q~W1XYZ.#MERGED O~991231 N~JOHN \r\n", "Edit ",
       "C~W1ABC Q~W1XYZ.#MERGED O~991231 N~JOHN \r\n"},
      {"an entry dated 1.0E05 is 100000, later than 050615", 2, "C~W1ABC O~050615 \r\n", "Q~W1XYZ.#MERGED ",
       "O~1.0E05 ", false, "C~W1ABC Q~W1XYZ.#MERGED O~1.0E05 N~JOHN \r\n", "Edit ",
       "C~W1ABC Q~W1XYZ.#MERGED O~1.0E05 N~JOHN \r\n"},
      {"-5 on file stays -5, later than -1.0E6", 2, "C~W1ABC O~-5 \r\n", "Q~W1XYZ.#MERGED ", "O~-1.0E6 ",
       false, "C~W1ABC O~-5 \r\n", "", ""},
      {"old last line without its line end", 2, kOther + without_line_end(kOld), "Q~W1XYZ.#MERGED ",
       "O~950101 ", false, kOther + kMerged, "Edit ", kMerged},
      {"a key inside another line is not that callsign's line", 2, kInside, "Q~W1XYZ.#MERGED ", "O~950101 ",
       true, kInside + kMerged, "Add ", kMerged},
      {"LF line ends: only the old line is replaced", 2, kOldLf + kLastLf, "Q~W1XYZ.#MERGED ", "O~950101 ",
       false, kMerged + kLastLf, "Edit ", kMerged},
      {"CR line ends: only the old line is replaced", 2, kOldCr + kLastCr, "Q~W1XYZ.#MERGED ", "O~950101 ",
       false, kMerged + kLastCr, "Edit ", kMerged},
      {"rejected by the lookup", 1, absent, "Q~N0NE ", "O~950101 ", true, "", "", ""},
      {"no home board", 0, kOther, "", "O~950101 ", false, kOther, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Filing f;
    if (c.before) f.t.fs.put(kWp, *c.before);
    f.t.p.RUN_MODE = c.run_mode;
    // The count goes up before the report is written, so the first report shows 12.
    f.t.p.RUN_COUNT = 11;
    f.set_entry(c.q, c.o);
    f.file();

    EXPECT_EQ(f.wp_file(), c.after);
    std::vector<std::string> expected = {"", "Checking C~W1ABC"};
    // Takes the value out of the field, without the two bytes of its tag and the closing blank:
    // "Q~W1XYZ " has 8 bytes, so 5 are taken from offset 2, giving W1XYZ.
    if (c.lookup) expected.emplace_back(kLookingUp + std::string(c.q).substr(2, std::strlen(c.q) - 3));
    if (std::string(c.q) == "Q~N0NE ") expected.emplace_back("Rejected   no hier.address on file");
    if (*c.word != '\0') {
      expected.push_back(c.word + c.filed.substr(0, c.filed.size() - 3));
      // "Add" reports the size after the change, "Edit" the size before it. For "newer, user file"
      // the row says 26 + 38 + 26 = 90 bytes, although the file then holds 101.
      std::size_t size = std::string(c.word) == "Add " ? c.after->size() : c.before->size();
      expected.push_back(filed_in(size, 12));
    }
    EXPECT_EQ(f.rows(), expected);
    // Entries that are dropped or left unchanged count here too, unlike in the tallies of added
    // and replaced entries.
    EXPECT_EQ(f.t.p.RUN_COUNT, 12);
    EXPECT_EQ(f.t.p.entry.C, "") << "finish_entry empties the entry";
    EXPECT_EQ(f.t.p.armed, Response::ERROR_SCREEN);
  }
}

// Each byte becomes one blank and none is removed: CR LF inside N~ gives two blanks, and the
// Ctrl-Z gives one more in front of the field's own closing blank.
TEST(Filing, StoresLineBreaksAndCtrlZInsideFieldsAsBlanks) {
  Filing f;
  f.t.fs.put(kWp, kOther);
  f.t.p.RUN_MODE = 2;
  f.set_entry("Q~W1XYZ.#ME\nRGED ");
  f.t.p.entry.N = "N~JO\r\nHN\x1a ";
  f.file();
  EXPECT_EQ(f.wp_file(), kOther + "C~W1ABC Q~W1XYZ.#ME RGED O~950101 N~JO  HN  \r\n");
}

TEST(Filing, ReportsInTheNumberForm) {
  Filing f;
  f.t.fs.put(kWp, "C~K1ABC Q~K1BB.#NJ.USA O~900101 N~A \r\n");
  f.t.p.RUN_COUNT = 11;
  f.t.p.RUN_MODE = 1;
  f.set_entry();
  f.file();
  EXPECT_EQ(f.t.row(5), "Filed in < C:\\ZQ\\WP\\1C.WP > Filesize is < 87  > Run count < 12 >");
}

TEST(Filing, CountsPast32767AndDropsCallsignsWithoutAWpFile) {
  Filing f;
  f.t.p.RUN_COUNT = 32767;
  f.set_entry();
  // wp_file_name gives no name for this callsign, so the entry is counted as number 32768 and
  // dropped before any file is opened.
  f.t.p.entry.C = "C~W1A-C ";
  f.file();
  EXPECT_EQ(f.rows(), (std::vector<std::string>{"", "Checking C~W1A-C"}));
  EXPECT_EQ(f.t.fs.names().size(), 1u) << "only the lookup file";

  f.set_entry();
  f.t.p.FROM_REJECT = true;  // the quiet form
  f.file();
  // The quiet form writes no empty row and no "Checking", so the report follows directly on the
  // two rows of the first entry.
  EXPECT_EQ(f.t.row(4), filed_in(kNew.size(), 32769));
  EXPECT_EQ(f.t.row(3), "Add " + kNew.substr(0, kNew.size() - 3));
}

TEST(Filing, ShowsTheWpFileOnTheStatusRowInAMerge) {
  Filing f;
  f.t.p.RUN_MODE = 2;
  f.t.p.FROM_MERGE = true;
  f.set_entry();
  f.t.p.FROM_REJECT = true;  // the quiet form: the report alone on the rows
  f.t.screen().locate(24, 1);
  f.file();
  std::string status = f.t.screen().row_text(25);
  // The text is padded to 29 columns, 50 to 78, so that a shorter name wipes out a longer one; the
  // 30th character compared is the untouched column 79.
  EXPECT_EQ(status.substr(49, 30), " To > C:\\ZQ\\WP\\1C.WP          ");
  // The report begins with a line end from column 79 of the status row.
  EXPECT_EQ(f.t.row(22), "Add " + kNew.substr(0, kNew.size() - 3));
  EXPECT_EQ(f.t.row(23), filed_in(kNew.size(), 1));
  // With both flags set, finish_entry clears FROM_MERGE alone.
  EXPECT_FALSE(f.t.p.FROM_MERGE);
}

// The size is tested before the entry is added, and only a size above the limit fails. At limit
// 100 a file of 100 bytes still takes the entry and grows to 100 + 2 + 34 = 136; at limit 99 the
// same file ends the run.
TEST(FilingCapacity, TakesOneMoreEntryAtTheLimitAndEndsTheRunBeyondIt) {
  std::string full = kOther;
  // The padding leaves the last line without a line end, so the added line needs a CR LF in front.
  full.resize(100, 'x');
  {
    Filing f;
    f.t.p.WP_FILE_SIZE = 100;
    f.t.fs.put(kWp, full);
    f.set_entry();
    f.file();
    EXPECT_EQ(f.wp_file(), full + "\r\n" + kNew);
  }
  Filing f;
  f.t.p.WP_FILE_SIZE = 99;
  f.t.fs.put(kWp, full);
  f.set_entry();
  try {
    f.file();
    FAIL() << "the run goes on";
  } catch (const Failure& failure) {
    EXPECT_EQ(f.t.p.RUN_MODE, 3);
    EXPECT_EQ(f.t.p.armed, Response::ERROR_SCREEN);
    // RUN_MODE 3 selects the capacity message, whatever the failure's number.
    show_error_screen(f.t.p, failure.number);
  }
  EXPECT_EQ(f.wp_file(), full);
  EXPECT_EQ(f.t.row(23), "Wpage capacity exceeded make larger filesize or edit C:\\ZQ\\WP\\1C.WP");
  EXPECT_EQ(f.t.fs.names().size(), 2u);
}

// The WP file is opened, and so created, before the lookup runs. When the lookup then fails,
// SKIP_ENTRY is armed: the entry is dropped without a row of its own and the empty file remains.
TEST(FilingCapacity, AFailingLookupFileDropsTheEntryAndLeavesTheNewWpFileEmpty) {
  Filing f;
  f.t.fs.put(kLookupFile, "");
  f.t.p.RUN_MODE = 1;
  f.set_entry();
  f.file();
  EXPECT_EQ(f.wp_file(), "");
  EXPECT_EQ(f.rows(), (std::vector<std::string>{"", "Checking C~W1ABC", kLookingUp + "W1XYZ"}));
  EXPECT_EQ(f.t.p.armed, Response::ERROR_SCREEN);
}

// Runs 5 starting files against 8 injections, each on the first, second and third use of the
// operation: 120 runs, each in a fresh Filing.
TEST(FilingFailures, LeaveEveryWpFileAsBeforeOrAsAfterAndTheNextRunFilesAsEver) {
  struct Path {
    const char* what;
    std::optional<std::string> before;
    std::string after;
  } paths[] = {
      {"add to an empty file", std::nullopt, kMerged},
      {"add to a file counted as empty", std::string("\r\n\x1a"), kMerged},
      {"add at the end", kOther, kOther + kMerged},
      {"replace", kOther + kOld + kLast, kOther + kMerged + kLast},
      {"replace by a shorter line",
       kOther + "C~W1ABC Q~W1OLD.#OLD O~900101 N~A MUCH LONGER OLD NAME \r\n" + kLast,
       kOther + kMerged + kLast},
  };
  struct Injection {
    Op op;
    bool short_write;
  } injections[] = {{Op::kOpen, false}, {Op::kLength, false},   {Op::kRead, false},   {Op::kWrite, false},
                    {Op::kWrite, true}, {Op::kTruncate, false}, {Op::kRename, false}, {Op::kRemove, false}};
  for (const Path& path : paths) {
    for (const Injection& inj : injections) {
      for (int nth = 1; nth <= 3; ++nth) {
        SCOPED_TRACE(std::string(path.what) + " op " + std::to_string(static_cast<int>(inj.op)) + " nth " +
                     std::to_string(nth) + (inj.short_write ? " short" : ""));
        Filing f;
        if (path.before) f.t.fs.put(kWp, *path.before);
        f.t.p.RUN_MODE = 2;
        f.set_entry("Q~W1XYZ.#MERGED ");
        // Operations already counted during the setup must not be taken for those of the run.
        int ran = f.t.fs.count(inj.op);
        f.t.fs.fail(inj.op, error::kDiskFull, nth, inj.short_write);
        // A failure while filing drops the entry; one at the job's end
        // leaves the WP file as it was and ends the job.
        try {
          f.file();
        } catch (const Failure&) {
        }
        // True when the operation chosen to fail was reached. If nth is 3 and the run opens files
        // only twice, nothing failed and the entry must be on file.
        bool fired = f.t.fs.count(inj.op) >= ran + nth;
        // These operations run at least once on every path, so a first failure that does not fire
        // would mean that the case tests nothing.
        bool always_runs = inj.op == Op::kOpen || inj.op == Op::kWrite || inj.op == Op::kRename;
        if (nth == 1 && always_runs) {
          EXPECT_TRUE(fired);
        }
        std::optional<std::string> now = f.wp_file();
        if (!fired) {
          EXPECT_EQ(now, path.after);
        } else if (path.before) {
          // Once a failure has fired, the old bytes must be there in full, never a part of the new
          // file.
          EXPECT_EQ(now, *path.before);
        } else {
          EXPECT_TRUE(!now || now->empty()) << *now;  // at most created empty by its open
        }
        // The lookup file and at most the WP file.
        EXPECT_LE(f.t.fs.names().size(), 2u) << "no temporary file is left";
        EXPECT_EQ(f.t.p.armed, Response::ERROR_SCREEN);

        // The next entry (or run) is filed as if nothing had happened.
        f.t.p.RUN_MODE = 2;  // a failure at a job's end sets it back to 0
        f.set_entry("Q~W1XYZ.#MERGED ");
        f.file();
        // Holds for both outcomes: after a failure the entry is filed now, and otherwise the line
        // on file has the same date and is left unchanged.
        EXPECT_EQ(f.wp_file(), path.after);
      }
    }
  }
}

}  // namespace
}  // namespace plovan
