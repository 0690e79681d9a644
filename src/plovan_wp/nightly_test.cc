// plovan-wp nightly: the lines of NIGHTLY.WP split as a shell would without
// one, and the demo station's night run in order, stopped at its first
// failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "plovan_wp/nightly_line.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using ::testing::HasSubstr;
using testing::run_wp;
using Words = std::vector<std::string>;

TEST(NightlyLine, SplitsAsAShellWouldASimpleCommandLine) {
  const std::vector<std::pair<std::string, Words>> cases = {
      {"run --quiet U", {"run", "--quiet", "U"}},
      {"  run\tU  \r", {"run", "U"}},
      {"run W 'B:\\'", {"run", "W", "B:\\"}},
      {"run W B:\\\\", {"run", "W", "B:\\"}},
      {"find 'W1*' --name \"ANN \\\"A\\\" \\\\ X\"", {"find", "W1*", "--name", "ANN \"A\" \\ X"}},
      {"run O 'MY FILE.TXT' T", {"run", "O", "MY FILE.TXT", "T"}},
      {"find ''", {"find", ""}},
      {"find a'b'\"c\"d", {"find", "abcd"}},
      {"init --ha K1BBS.#NEB.MA # the board's address", {"init", "--ha", "K1BBS.#NEB.MA"}},
      {"run H#1", {"run", "H#1"}},
      {"find \"a\\b\"", {"find", "a\\b"}},
  };
  // An optional without a value never equals a word list, so a line wrongly taken for blank or a
  // comment fails here too.
  for (const auto& [line, words] : cases) EXPECT_EQ(wp::nightly_words(line), words) << line;
  // No value at all differs from a list with an empty word, which find '' gives above. The
  // carriage return counts as a blank, although steps_of takes one off before it splits a line.
  for (const char* nothing : {"", "   \r", "# run U", "   # run U"})
    EXPECT_EQ(wp::nightly_words(nothing), std::nullopt) << nothing;
}

// The last line shows that double quotes do not shield a $, since a shell would still expand it
// there. The two unclosed quotes and the final backslash are refused because the end of the word
// is not known.
TEST(NightlyLine, RefusesWhatOnlyAShellCouldMeanAndUnclosedQuotes) {
  for (const char* line :
       {"run U; rm -rf /", "run U && run H", "run U | tee x", "export > OUT", "run O $HOME/F T",
        "run O `x` T", "find W1*", "find W1?", "find [W]1", "run O ~/F T", "run O (F) T", "find 'W1",
        "find \"W1", "find W1\\", "find \"$X\""}) {
    EXPECT_THROW(wp::nightly_words(line), wp::NightlyLineError) << line;
  }
}

struct NightlyRun {
  std::string steps;
  int status;
  // The whole standard output, line by line and in order. It is empty for a night refused by the
  // check, whose faults go to standard error.
  std::vector<std::string> out;
};

// The night's last lines, each made of two pieces of the house's width.
const std::string kTwoStepsDone =
    std::string("plovan-wp: nightly: NIGHTLY.WP: 2 steps run, 0 failed; 9 added, ") +
    "1 replaced, 1 unchanged, 8 rejected, 0 passed over; 0 replies written";
// A failed step counts as run as well as failed, and a step that was never reached counts as
// neither.
const std::string kOneStepFailed =
    std::string("plovan-wp: nightly: NIGHTLY.WP: 1 step run, 1 failed; 0 added, ") +
    "0 replaced, 0 unchanged, 0 rejected, 0 passed over; 0 replies written";

TEST(Nightly, RunsTheStepsInOrderAndStopsAtTheFirstFailure) {
  // The first night adds up the two summaries: 5 + 4 added, 0 + 1 replaced, 0 + 1 unchanged, 6 + 2
  // rejected. Its first step is numbered 3 because the comment and the blank line are counted, and
  // its second is shown as written, with the program's name that is dropped before it runs.
  const std::vector<NightlyRun> cases = {
      {"# two steps\r\n\r\nrun --quiet U\r\nplovan-wp run --quiet W 'MERGE\\'\r\n",
       0,
       {"plovan-wp: nightly: NIGHTLY.WP:3: run --quiet U",
        "plovan-wp: run U USER.ZQ: 5 added, 0 replaced, 0 unchanged, 6 rejected",
        "plovan-wp: nightly: NIGHTLY.WP:4: plovan-wp run --quiet W 'MERGE\\'",
        "plovan-wp: run W MERGE\\: 4 added, 1 replaced, 1 unchanged, 2 rejected", kTwoStepsDone}},
      {"run --quiet O NONE.TXT T\nrun --quiet U\n",
       1,
       {"plovan-wp: nightly: NIGHTLY.WP:1: run --quiet O NONE.TXT T",
        "plovan-wp: run O NONE.TXT: 0 added, 0 replaced, 0 unchanged, 0 rejected",
        "plovan-wp: nightly: NIGHTLY.WP:1 ended with status 1; the steps after it are not run",
        kOneStepFailed}},
      // A step that fails the check is found before the first step runs.
      {"run --quiet U\nstats --format xml", 64, {}},
  };
  for (const NightlyRun& t : cases) {
    SCOPED_TRACE(t.steps);
    // A fresh station for each case, because the steps change the WP files and the counts expected
    // depend on what was on file before.
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    fs.put("NIGHTLY.WP", t.steps);
    testing::WpResult r = run_wp(fs, {"nightly"});
    EXPECT_EQ(r.status, t.status) << r.err;
    EXPECT_EQ(r.lines(), t.out);
    // A step after the failing one left the WP files alone.
    if (t.status != 0) {
      // U is what fills this file from the demo station's user file, and content() gives "" for a
      // file that is not there. So "" means that U did not run, whether it stood after the failing
      // step or before the line that was refused.
      EXPECT_EQ(fs.content("WP\\0W.WP"), "");
    }
  }
}

TEST(Nightly, RunsNoStepWhenALineCannotBeTaken) {
  for (const char* steps : {"run --quiet U\nrun --quiet H; run U\n", "run --quiet U\n-C /tmp run U\n",
                            "run --quiet U\nnightly\n", "run --quiet U\n--raw\n"}) {
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    fs.put("NIGHTLY.WP", steps);
    testing::WpResult r = run_wp(fs, {"nightly"});
    EXPECT_EQ(r.status, 64) << steps;
    EXPECT_THAT(r.err, HasSubstr("NIGHTLY.WP:2: ")) << steps;
    EXPECT_EQ(fs.content("WP\\0W.WP"), "") << steps;
  }
  // A missing NIGHTLY.WP ends with status 1, not the 64 of a line that cannot be taken.
  MemoryFileSystem none;
  testing::WpResult r = run_wp(none, {"nightly"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("NIGHTLY.WP cannot be read"));
}

TEST(Nightly, RunsTheDemoStationsNight) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", testing::demo_station_file("UPDATE.TXT"));
  fs.put("NIGHTLY.WP", testing::demo_station_file("NIGHTLY.WP"));
  // With --quiet the steps' output stream is null, but LineTee still keeps the last line of each,
  // so the night's summary can count them.
  testing::WpResult r = run_wp(fs, {"nightly", "--quiet"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("5 steps run, 0 failed"));
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("ENTRIES")));  // --quiet: the steps' own lines are not shown
  EXPECT_THAT(fs.content("WPOUT.TXT"), HasSubstr("On "));
}

TEST(Nightly, CheckNamesEveryLineThatCannotBeRunAndRunsNothing) {
  // A null |how| stands for plain nightly, which must report the same faults as --check and end
  // with the same status.
  for (const char* how : std::vector<const char*>{"--check", nullptr}) {
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    // The misspelt words are meant: an unknown command and an unknown option. Both must be named,
    // as the check goes on after the first fault.
    fs.put("NIGHTLY.WP", "run --quiet U\nexprot -o OUT.TXT\nexport --changd W1ABC.ST -o TO.TXT\n");
    testing::WpResult r = run_wp(fs, how != nullptr ? Words{"nightly", how} : Words{"nightly"});
    EXPECT_EQ(r.status, 64);
    EXPECT_THAT(r.err, HasSubstr("plovan-wp: nightly: NIGHTLY.WP:2: no command exprot"));
    EXPECT_THAT(r.err, HasSubstr("plovan-wp: nightly: NIGHTLY.WP:3: "));
    EXPECT_THAT(r.err, HasSubstr("--changd"));
    EXPECT_THAT(r.err, HasSubstr("NIGHTLY.WP: 2 lines cannot be run; no step was run"));
    EXPECT_FALSE(fs.has("WP\\0W.WP")) << "U ran";
  }
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("NIGHTLY.WP", "run --quiet U\n- export --since 260101 -o OUT.TXT\n");
  testing::WpResult r = run_wp(fs, {"nightly", "--check"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "plovan-wp: nightly --check: NIGHTLY.WP: 2 steps can be run\n");
  EXPECT_FALSE(fs.has("WP\\0W.WP"));
}

TEST(Nightly, GoesOnAfterAFailedStepMarkedWithADashAndEndsWithItsStatus) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  // Both ways of writing the dash: glued to the command's name, and as a word of its own.
  fs.put("NIGHTLY.WP", "-serve --quiet WPIN.TXT\n- run --quiet O NONE.TXT T\nrun --quiet U\n");
  testing::WpResult r = run_wp(fs, {"nightly"});
  // The last step succeeds, yet the night keeps the status of its first failed step.
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.out, HasSubstr("NIGHTLY.WP:1 ended with status 1; the night goes on"));
  EXPECT_THAT(r.out, HasSubstr("NIGHTLY.WP:2 ended with status 1; the night goes on"));
  EXPECT_EQ(
      r.lines().back(),
      "plovan-wp: nightly: NIGHTLY.WP: 3 steps run, 2 failed; 5 added, 0 replaced, 0 unchanged, 6 rejected, "
      "0 passed over; 0 replies written");
  EXPECT_NE(fs.content("WP\\0W.WP"), "");
}

// A night's exports send what each would send alone, though they share
// what the ones before them weighed: after a step that changed a WP file,
// or only the records of where its lines came from (a line served on file
// as it is), with one option other than the export before, and to another
// neighbour.
TEST(Nightly, ExportsSendWhatEachWouldSendAlone) {
  // The first night changes the station between its exports. The second mostly leaves it alone and
  // puts plain exports between those with an option, so that what was weighed under one option
  // would show if it were used for the next. Both end by exporting again with a state file already
  // used.
  const std::vector<std::vector<std::string>> nights = {
      {"run --quiet U", "export --changed A.ST --message WP@W1ABC -o TO-A.TXT", "serve --quiet WPIN.TXT",
       "export --changed A2.ST --message WP@W1ABC -o TO-A2.TXT", "serve --quiet UPDATE.TXT",
       "export --changed B.ST --message WP@N0XYZ -o TO-B.TXT", "run --quiet H",
       "export --changed B.ST --message WP@N0XYZ -o TO-B.TXT"},
      {"run --quiet U", "export --changed A.ST -o A.TXT", "export --changed B.ST --since 950101 -o B.TXT",
       "export --changed C.ST -o C.TXT", "export --changed D.ST --only-ha -o D.TXT",
       "export --changed E.ST -o E.TXT", "export --changed F.ST --type I -o F.TXT", "export --lf -o G.TXT",
       "run --quiet H", "export --changed A.ST -o A.TXT"},
  };
  for (const std::vector<std::string>& steps : nights) {
    MemoryFileSystem night;
    MemoryFileSystem alone;
    for (MemoryFileSystem* fs : {&night, &alone}) {
      testing::put_demo_station(*fs);
      fs->put("UPDATE.TXT", testing::demo_station_file("UPDATE.TXT"));
      fs->put("WPIN.TXT",
              "R:261224/0400Z @:W1ABC.#NEB.MA.USA.NA #:815 [Boston]\r\nFrom: W1ABC@W1ABC.#NEB.MA.USA.NA\r\n"
              "To: WP@N0XYZ.#ABC.DE.USA.NA\r\nSubject: WP Update\r\n\r\n"
              "On 011130 K1AB/U @ W1ABC.#NEB.MA.USA.NA zip ? ANN ?\r\n\r\n/EX\r\n");
      fs->put("WP\\0C.WP", "C~K1ABC Q~W1ABC O~950101 N~ANN \r\n");  // a home board without its address
    }
    std::string steps_text;
    for (const std::string& step : steps) {
      steps_text += step + "\n";
      // The step is split by the same function nightly uses, so both stations get the same words.
      // The result can be dereferenced because no step here is blank or a comment. A failure has
      // to stop the test, since it would also cut the night short.
      testing::WpResult r = run_wp(alone, *wp::nightly_words(step));
      ASSERT_EQ(r.status, 0) << step << ": " << r.err;
    }
    night.put("NIGHTLY.WP", steps_text);
    // Not needed to run anything here: the comparison takes in the files of both stations, and
    // this one would otherwise be a difference.
    alone.put("NIGHTLY.WP", steps_text);
    testing::WpResult r = run_wp(night, {"nightly", "--quiet"});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(testing::all_files(night), testing::all_files(alone)) << steps_text;
  }
}

// The text of host file |name|, which is then removed.
std::string taken_host_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  // The extra parentheses round the first iterator keep this from being parsed as the declaration
  // of a function.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The log is written with std::ofstream, so it is on the host's disk and not in the
  // MemoryFileSystem. The stream is still open here, which POSIX allows for a file being removed.
  std::filesystem::remove(name);
  return text;
}

TEST(Nightly, LogsEveryStationRejectedOrPassedOverThoughItsStepsAreQuiet) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", testing::demo_station_file("UPDATE.TXT"));
  fs.put("NIGHTLY.WP", "run --quiet U\nimport-updates --quiet UPDATE.TXT\n");
  const std::string log = ::testing::TempDir() + "plovan-nightly-quiet.log";
  // nightly appends to its log, so lines left by an earlier run would be read as this one's.
  std::filesystem::remove(log);
  testing::WpResult r = run_wp(fs, {"nightly", "--log", log});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string logged = taken_host_file(log);
  // Standard output keeps the steps' summaries only.
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("Passed over")));
  EXPECT_THAT(r.out, HasSubstr("plovan-wp: run U USER.ZQ: 5 added"));
  EXPECT_THAT(logged, HasSubstr(" Passed over (update type G not taken) On 261222 N1GUE/G"));
  EXPECT_THAT(logged, HasSubstr(" Passed over (QTH over 30 characters) On 261222 K1LONG/U"));
  // The command's own line names no station. LineTee adds the one from the "Checking" line of the
  // same entry, in brackets at the end.
  EXPECT_THAT(logged, HasSubstr(" Rejected   no hier.address on file (C~W9NEW)\n"));
  EXPECT_THAT(logged, HasSubstr(" Rejected   no hier.address on file (C~W2XYZ)\n"));
  // A rejected line that has its own C~ field gets nothing added, which the line end right after
  // it shows.
  EXPECT_THAT(logged, HasSubstr(" Rejected C~NOCALL\n"));
}

TEST(Nightly, SaysAFailureBeforeTheFirstStepInTheLogAndOnStandardError) {
  const std::string dir = ::testing::TempDir() + "plovan-nightly-logs";
  // The directory must be missing at the start, or nightly would not make it and say so.
  std::filesystem::remove_all(dir);
  const std::string log = dir + "/station.log";
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  testing::WpResult r = run_wp(fs, {"nightly", "--log", log});
  EXPECT_EQ(r.status, 1);
  // This is said before the log is open, so nightly holds the text and writes it to the log
  // afterwards.
  EXPECT_THAT(r.err, HasSubstr("plovan-wp: nightly: made the log directory " + dir));
  EXPECT_THAT(r.err, HasSubstr("plovan-wp: nightly: NIGHTLY.WP cannot be read: error 53 (file not found) "
                               "opening NIGHTLY.WP; make it"));
  std::string logged = taken_host_file(log);
  EXPECT_THAT(logged, HasSubstr(" plovan-wp: nightly: made the log directory "));
  EXPECT_THAT(logged, HasSubstr(" plovan-wp: nightly: NIGHTLY.WP cannot be read: "));
  std::filesystem::remove_all(dir);

  // With a sound step on file, the log is all that can stop this night. Directories cannot be made
  // under /proc, so opening the log fails as well, and U must not have run.
  fs.put("NIGHTLY.WP", "run --quiet U\n");
  r = run_wp(fs, {"nightly", "--log", "/proc/plovan-nowhere/station.log"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err,
              HasSubstr("cannot open the log file /proc/plovan-nowhere/station.log: make its directory"));
  EXPECT_FALSE(fs.has("WP\\0W.WP"));
}

}  // namespace
}  // namespace plovan
