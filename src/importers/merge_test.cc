/*
 * Runs the white-pages merge from its path prompt to its last pause against a scripted console and
 * a file system in memory. Each test sets up the station, puts source files under B:\SRC or the WP
 * directory, queues the path line and the pause keys, and runs the job; a merge that was started
 * ends in BackToMenu or, after a read error, in Failure. The screen, the polls, the tones and the
 * WP files then tell what happened. The tests go from the prompt through the scan, the pauses and
 * the failures to the filing by date.
 */
#include "importers/merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "testing/menu_jobs.h"
#include "testing/test_program.h"

namespace plovan {
namespace {

using testing::TestProgram;

constexpr const char* kLookupFile = "C:\\ZQ\\HLOOKUP.ZQ";
constexpr const char* kReturnPrompt = "Hit any key to return to menu";

// The lookup file lets a bare home board be completed: Q~W1XYZ is filed as W1XYZ.#NE.MA.USA.NA.
// With the file type "S" used here, entries ending in K are kept in 0K.WP.
void set_up_station(Program& p, MemoryFileSystem& fs) {
  p.ZQWPAG_DIR = "C:\\ZQ\\WP\\";
  p.WP_FILE_SIZE = 32000;
  p.WP_FILE_TYPE = "S";
  p.H_LOOKUP_FILE = kLookupFile;
  fs.add_directory("C:\\ZQ\\WP");
  fs.add_directory("B:\\SRC");
  fs.put(kLookupFile, "W1XYZ   .#NE.MA.USA.NA\r\nAB1HUB  .#WC.CA.USA.NA\r\n");
}

// Runs W on |path| to its end, answering the last pause with a key.
void merge_to_the_end(TestProgram& t, const std::string& path) {
  t.console.line(path);
  t.console.keys("Q");  // Q too only returns to the menu there
  EXPECT_THROW(testing::in_job(t.p, [&] { testing::merge_as_asked(t.p); }), BackToMenu);
  // merge_pause has to clear the flag before it throws; left set, it would make the first pause of
  // a later merge end that merge.
  EXPECT_FALSE(t.p.MERGE_DONE);
  // One line and one key must be all that the merge reads.
  EXPECT_FALSE(t.console.input_left());
}

bool screen_holds(const TestProgram& t, const std::string& text) {
  return t.dump().find(text) != std::string::npos;
}

// The 260 candidate names under |path|, letter outside, digit inside.
std::vector<std::string> candidates(const std::string& path) {
  std::vector<std::string> names;
  for (char letter = 'A'; letter <= 'Z'; ++letter) {
    for (char digit = '0'; digit <= '9'; ++digit) names.push_back(path + digit + letter + ".WP");
  }
  return names;
}

// The number, from 1, of the poll made just before |name| is opened, as the scan polls once per
// candidate. For 3K.WP ten letters of ten digits come first, then 0K to 2K, so it is 10 * 10 + 3 +
// 1 = 104.
int poll_of(const std::string& path, const std::string& name) {
  auto all = candidates(path);
  return static_cast<int>(std::find(all.begin(), all.end(), path + name) - all.begin()) + 1;
}

// A console that notes the status row whenever the program looks at the
// keyboard, to see what stood there while the scan ran.
struct StatusWatch : ScriptedConsole {
  // Counted from 0, so at_poll[i] belongs to candidates(path)[i].
  std::vector<std::string> at_poll;
  std::vector<std::string> at_key;
  std::optional<Keystroke> poll_key() override {
    at_poll.push_back(screen().row_text(25));
    return ScriptedConsole::poll_key();
  }
  Keystroke read_key() override {
    at_key.push_back(screen().row_text(25));
    return ScriptedConsole::read_key();
  }
};

// The console and the file system stand before p because members are built in the order of their
// declaration, and p is built from both.
struct WatchedProgram {
  StatusWatch console;
  MemoryFileSystem fs;
  Program p{console, fs, testing::test_clock()};
};

// A whole 80-column row, blank but for |text| starting at column |col|, counted from 1.
std::string status_text(int col, const std::string& text) {
  std::string row(80, ' ');
  row.replace(static_cast<std::size_t>(col - 1), text.size(), text);
  return row;
}

TEST(MergeOpening, AsksForThePathOnRow24AndQReturnsAtOnce) {
  TestProgram t;
  set_up_station(t.p, t.fs);
  t.console.line("Q");
  testing::in_job(t.p, [&] { testing::merge_as_asked(t.p); });
  // The prompt's own line end and the Enter after Q each scrolled the
  // screen by one row.
  EXPECT_EQ(t.row(2), "    Plovan V2.12I :   Wpage utility");
  // Both scrolls show in the row numbers: this text was written on row 12 and stands on 10, and
  // the directory line went from 21 to 19.
  EXPECT_EQ(t.row(10), "The files to be added must be in the ZQwpage format and in one directory or disk");
  EXPECT_EQ(t.row(11), "They will be compared by date and the newest  will  be used others will be added");
  EXPECT_EQ(t.row(12), "They may be in any order,incomplete or a compilation of various files");
  EXPECT_EQ(t.row(14), std::string(19, ' ') + " Dont forget the final  \\  backslash !");
  EXPECT_EQ(t.row(19), std::string(11, ' ') + " Files will be placed in your C:\\ZQ\\WP\\ Directory");
  EXPECT_EQ(t.row(23), " What is the complete input path, as in C:\\ZQ\\WP\\  or Disk as in  B:  ?  <Q>uit");
  EXPECT_EQ(t.row(24), "");
  EXPECT_EQ(t.row(25), "");
  // No poll and no tone: Q at the prompt returns before the scan begins.
  EXPECT_EQ(t.console.polls(), 0);
  EXPECT_EQ(t.console.tones(), 0);
  EXPECT_EQ(t.p.INPUT_PATH, "Q");
}

TEST(MergeScan, PathsThatNameNoFilesEndWithTheToneAndTheReturnPrompt) {
  // "q" and "Quit" are paths; without its final backslash B:\SRC names
  // B:\SRC0A.WP and so on.
  for (const char* path : {"q", "Quit", "B:\\SRC", ""}) {
    TestProgram t;
    set_up_station(t.p, t.fs);
    // A good entry that would be filed in 0K.WP if the path "B:\SRC" were given its missing
    // backslash; the last check of the loop shows that it is not.
    t.fs.put("B:\\SRC\\3K.WP", "C~AB1K Q~W1XYZ.#NE.MA.USA.NA O~950101 \r\n");
    merge_to_the_end(t, path);
    SCOPED_TRACE(path);
    EXPECT_EQ(t.p.INPUT_PATH, path);
    // The merge cleared the opening screen, and a missing candidate writes nothing outside the
    // status row.
    for (int r = 1; r <= 24; ++r) EXPECT_EQ(t.row(r), "") << r;
    EXPECT_EQ(t.row(25), std::string(25, ' ') + kReturnPrompt);
    EXPECT_EQ(t.console.tones(), 1);
    EXPECT_EQ(t.console.polls(), 260);
    EXPECT_FALSE(t.fs.has("C:\\ZQ\\WP\\0K.WP"));
  }
}

TEST(MergeScan, ShowsEveryCandidateOnTheStatusRowInItsOrder) {
  for (const std::string path : {"B:\\SRC\\", "D:\\A\\VERY\\LONG\\PATH\\TO\\WP\\"}) {
    WatchedProgram w;
    set_up_station(w.p, w.fs);
    w.console.line(path);
    w.console.keys("x");
    EXPECT_THROW(testing::in_job(w.p, [&] { testing::merge_as_asked(w.p); }), BackToMenu);
    std::vector<std::string> names = candidates(path);
    ASSERT_EQ(w.console.at_poll.size(), names.size());
    for (std::size_t i = 0; i < names.size(); ++i) {
      std::string shown = "Fm > " + names[i];
      shown.resize(27, ' ');
      // Offset 29 is column 30. The centred texts expected in these tests fit column 40 less half
      // their length, a half going to the even column: 19 characters give 30.5 and column 30, 29
      // characters give 25.5 and column 26.
      EXPECT_EQ(w.console.at_poll[i], status_text(1, shown).replace(29, 19, "Hit any key to stop"))
          << names[i];
    }
    // The name's part of the row is 27 columns wide. "Fm > " and 22 characters of the long path
    // fill it, so the file name itself is cut off there.
    EXPECT_EQ(w.console.at_poll[0].substr(0, 27),
              path == "B:\\SRC\\" ? "Fm > B:\\SRC\\0A.WP          " : "Fm > D:\\A\\VERY\\LONG\\PATH\\TO");
    ASSERT_EQ(w.console.at_key.size(), 1u);
    EXPECT_EQ(w.console.at_key[0], status_text(26, kReturnPrompt));
  }
}

TEST(MergeScan, SkipsOtherLinesAndReportsRejectedOnesWithoutALineEnd) {
  TestProgram t;
  set_up_station(t.p, t.fs);
  // The first four lines do not begin with exactly "C~" and are passed over without a report; the
  // last three reach validation and are rejected.
  t.fs.put("B:\\SRC\\3K.WP",
           "ZQ white pages\r\n"
           "\r\n"
           " C~AB1K Q~W1XYZ O~950101 \r\n"
           "c~ab1k Q~W1XYZ O~950101 \r\n"
           "C~ABCDEK Q~W1XYZ O~950101 N~PAT \r\n"
           "C~AB12345 Q~W1XYZ O~950101 \r\n"
           "C~AB1K Q~NOWHERE O~950101 \r\n");
  merge_to_the_end(t, "B:\\SRC\\");
  // This message ends its row, but a "Bad format" report does not: two of them, of 10 + 20
  // characters each, take 60 columns of row 2 and leave room for the 17 of "Rejected  Bad QTH".
  EXPECT_EQ(t.row(1), "Rejected  Bad callsign");
  // Each text is tested alone for the columns left on its row.
  EXPECT_EQ(t.row(2), "Bad formatC~ABCDEK Q~W1XYZ O~9Bad formatC~AB12345 Q~W1XYZ O~Rejected  Bad QTH");
  EXPECT_EQ(t.row(3), "Bad formatC~AB1K Q~NOWHERE O~9");
  EXPECT_EQ(t.row(4), "");
  EXPECT_EQ(t.console.tones(), 1);
  EXPECT_FALSE(t.fs.has("C:\\ZQ\\WP\\0K.WP"));
  // A rejected entry is emptied, so that nothing of it reaches a later run; an empty entry gives
  // just the line end.
  EXPECT_EQ(t.p.entry.entry_line(), "\r\n");
}

TEST(MergePause, AKeyBeforeACandidatePausesAndQEndsTheMerge) {
  // The pause takes Q in either case, unlike the path prompt, where "q" is a path.
  for (char quit : {'Q', 'q'}) {
    WatchedProgram w;
    set_up_station(w.p, w.fs);
    w.fs.put("B:\\SRC\\3K.WP", "C~ABCDEK Q~W1XYZ O~950101 \r\n");
    int at = poll_of("B:\\SRC\\", "3K.WP");
    // This key is used up by the poll and only opens the pause; the pause then waits for a key of
    // its own.
    w.console.key_at_poll(at, 'k');
    w.console.line("B:\\SRC\\");
    w.console.keys(std::string(1, quit));
    EXPECT_THROW(testing::in_job(w.p, [&] { testing::merge_as_asked(w.p); }), BackToMenu);
    EXPECT_EQ(w.console.polls(), at);
    ASSERT_EQ(w.console.at_key.size(), 1u);
    EXPECT_EQ(w.console.at_key[0], status_text(24, "Hit any key to continue or <Q>uit"));
    // The tone belongs to a scan that got through its last candidate.
    EXPECT_EQ(w.console.tones(), 0);
    EXPECT_EQ(w.console.screen().row_text(1), std::string(80, ' '));  // 3K.WP was not read
  }
}

TEST(MergePause, AnotherKeyGoesOnWithThatSameCandidate) {
  WatchedProgram w;
  set_up_station(w.p, w.fs);
  w.fs.put("B:\\SRC\\3K.WP", "C~ABCDEK Q~W1XYZ O~950101 \r\n");
  int at = poll_of("B:\\SRC\\", "3K.WP");
  w.console.key_at_poll(at, 'k');
  w.console.line("B:\\SRC\\");
  // The blank lets the scan go on, and the x answers the last pause.
  w.console.keys(" x");
  EXPECT_THROW(testing::in_job(w.p, [&] { testing::merge_as_asked(w.p); }), BackToMenu);
  // The candidate is not polled a second time after the pause, so the count stays at one poll for
  // each of the 260 names.
  EXPECT_EQ(w.console.polls(), 260);
  EXPECT_EQ(w.console.screen().row_text(1).substr(0, 22), "Rejected  Bad callsign");
  // The next candidate shows its name beside "Hit any key stop".
  std::string next = w.console.at_poll[static_cast<std::size_t>(at)];
  EXPECT_EQ(next.substr(0, 27), "Fm > B:\\SRC\\4K.WP          ");
  EXPECT_EQ(next.substr(27), status_text(32, "Hit any key stop").substr(27));
  EXPECT_EQ(w.console.tones(), 1);
}

TEST(MergeFailure, AReadFailureCostsTheFileOnlyUntilItsFirstLineIsValidated) {
  // A source file longer than one read, so that its second read fails
  // after its first lines have been handled.
  const std::string filler = std::string(70, '-') + "\r\n";
  std::string filler_lines;
  while (filler_lines.size() < 70000) filler_lines += filler;
  struct Case {
    std::string content;
    bool error_screen;
  } cases[] = {
      {filler_lines + "C~ABCDEK Q~W1XYZ O~950101 \r\n", false},
      {"C~ABCDEK Q~W1XYZ O~950101 \r\n" + filler_lines, true},
  };
  for (const Case& c : cases) {
    TestProgram t;
    set_up_station(t.p, t.fs);
    t.fs.put("B:\\SRC\\3K.WP", c.content);
    t.fs.put("B:\\SRC\\4K.WP", "C~XYZ Q~W1XYZ O~950101 \r\n");
    // Just the second read fails; later ones work again, which lets the first case go on to 4K.WP.
    t.fs.fail(MemoryFileSystem::Op::kRead, error::kDeviceIo, 2);
    t.console.line("B:\\SRC\\");
    t.console.keys("x");
    if (c.error_screen) {
      try {
        testing::in_job(t.p, [&] { testing::merge_as_asked(t.p); });
        ADD_FAILURE() << "the merge went on";
      } catch (const Failure& f) {
        EXPECT_EQ(f.number, error::kDeviceIo);
        // Validating the first entry line has replaced NEXT_MERGE_FILE, even though that line was
        // rejected, and this is what makes merge_wp_files throw the failure on.
        EXPECT_EQ(t.p.armed, Response::ERROR_SCREEN);
      }
      EXPECT_EQ(t.console.tones(), 0);
      EXPECT_EQ(t.row(1), "Rejected  Bad callsign");
    } else {
      // 3K.WP is passed over without a word; 4K.WP is still read.
      EXPECT_THROW(testing::in_job(t.p, [&] { testing::merge_as_asked(t.p); }), BackToMenu);
      EXPECT_EQ(t.console.tones(), 1);
      EXPECT_EQ(t.row(1), "Rejected  Bad callsign");
      EXPECT_EQ(t.row(2), "Bad formatC~XYZ Q~W1XYZ O~9501");
    }
  }
}

// From here on the entries reach the filing step.

TEST(MergeFiling, MergesTheEntriesOfOneSourceFileByDate) {
  TestProgram t;
  set_up_station(t.p, t.fs);
  const std::string keep = "C~CD2K Q~W1XYZ.#NE.MA.USA.NA O~960101 N~KEEP \r\n";
  const std::string same = "C~EF3K Q~W1XYZ.#NE.MA.USA.NA O~950101 N~SAME \r\n";
  // The filed entries meet an incoming one that is newer (AB1K), older (CD2K) and of equal date
  // (EF3K); GH4K is not filed yet.
  t.fs.put("C:\\ZQ\\WP\\0K.WP", "C~AB1K Q~W1XYZ.#NE.MA.USA.NA O~950101 N~OLD \r\n" + keep + same);
  // A MASTER/LARGE source file; this station keeps its entries in 0K.WP.
  t.fs.put("B:\\SRC\\3K.WP",
           "C~AB1K Q~W1XYZ.#NE.MA.USA.NA O~970101 N~NEW \r\n"
           "C~CD2K Q~W1XYZ.#NE.MA.USA.NA O~950101 N~OLDER \r\n"
           "C~EF3K Q~W1XYZ.#NE.MA.USA.NA O~950101 N~EQUAL \r\n"
           "C~GH4K Q~W1XYZ O~950101 N~ADDED \r\n");
  merge_to_the_end(t, "B:\\SRC\\");
  // Only the newer date replaces a filed entry, which keeps its place in the file; on equal dates
  // the filed one stays. The new entry goes to the end, its bare W1XYZ completed from the lookup
  // file.
  EXPECT_EQ(t.fs.content("C:\\ZQ\\WP\\0K.WP"), "C~AB1K Q~W1XYZ.#NE.MA.USA.NA O~970101 N~NEW \r\n" + keep +
                                                   same +
                                                   "C~GH4K Q~W1XYZ.#NE.MA.USA.NA O~950101 N~ADDED \r\n");
  // The first "Checking " line has scrolled away: the report after the
  // status row's " To > " text starts on row 24.
  for (const char* call : {"CD2K", "EF3K", "GH4K"}) {
    EXPECT_TRUE(screen_holds(t, std::string("Checking C~") + call + " ")) << call;
  }
  EXPECT_TRUE(screen_holds(t, "Edit C~AB1K Q~W1XYZ.#NE.MA.USA.NA O~970101 N~NEW    "));
  EXPECT_TRUE(screen_holds(t, "Add C~GH4K Q~W1XYZ.#NE.MA.USA.NA O~950101 N~ADDED    "));
  // The count takes in the two entries that changed nothing.
  EXPECT_EQ(t.p.RUN_COUNT, 4);
  EXPECT_EQ(t.console.tones(), 1);
  EXPECT_EQ(t.row(25), std::string(25, ' ') + kReturnPrompt);
  EXPECT_FALSE(t.p.FROM_MERGE);
}

TEST(MergeFiling, MergingTheWpDirectoryIntoItselfLosesAndDuplicatesNothing) {
  TestProgram t;
  set_up_station(t.p, t.fs);
  // Every entry already lies in the file of its callsign's last letter, so it meets itself there
  // with an equal date and has no reason to move or change.
  const std::string files[][2] = {
      {"C:\\ZQ\\WP\\0K.WP",
       "C~AB1K Q~W1XYZ.#NE.MA.USA.NA O~950101 N~PAT \r\n"
       "C~CD2K Q~AB1HUB.#WC.CA.USA.NA O~960101 \r\n"
       "C~W1ABK Q~W1XYZ.#NE.MA.USA.NA O~810101 Z~01234 L~Springfield MA \r\n"},
      {"C:\\ZQ\\WP\\0C.WP",
       "C~N0C Q~AB1HUB.#WC.CA.USA.NA O~990101 \r\n"
       "C~KA1ABC Q~W1XYZ.#NE.MA.USA.NA O~950505 N~JO \r\n"},
      {"C:\\ZQ\\WP\\0Z.WP", "C~N0XYZ Q~W1XYZ.#NE.MA.USA.NA O~970707 \r\n"},
  };
  for (const auto& f : files) t.fs.put(f[0], f[1]);
  std::vector<std::string> before = t.fs.names();
  merge_to_the_end(t, "C:\\ZQ\\WP\\");
  for (const auto& f : files) EXPECT_EQ(t.fs.content(f[0]), f[1]) << f[0];
  // The scan tries 260 names, and those without a file must not be created by it.
  EXPECT_EQ(t.fs.names(), before);
  // Three entries in 0K.WP, two in 0C.WP and one in 0Z.WP, each read once.
  EXPECT_EQ(t.p.RUN_COUNT, 6);
}

}  // namespace
}  // namespace plovan
