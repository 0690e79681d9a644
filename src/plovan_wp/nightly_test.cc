// plovan-wp nightly: the lines of NIGHTLY.WP split as a shell would without
// one, and the demo station's night run in order, stopped at its first
// failure.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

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
  // An empty optional never equals a vector, so a line wrongly taken for a comment fails here.
  for (const auto& [line, words] : cases) EXPECT_EQ(wp::nightly_words(line), words) << line;
  // These must give no value at all, not an empty list, since nightly takes the first word of any
  // list it gets.
  for (const char* nothing : {"", "   \r", "# run U", "   # run U"})
    EXPECT_EQ(wp::nightly_words(nothing), std::nullopt) << nothing;
}

// Double quotes do not shield a $, as a shell would still expand it there, so "$X" is refused like
// the bare $HOME. The ~ is refused because it begins its word.
TEST(NightlyLine, RefusesWhatOnlyAShellCouldMeanAndUnclosedQuotes) {
  for (const char* line :
       {"run U; rm -rf /", "run U && run H", "run U | tee x", "export > OUT", "run O $HOME/F T",
        "run O `x` T", "find W1*", "find W1?", "find [W]1", "run O ~/F T", "run O (F) T", "find 'W1",
        "find \"W1", "find W1\\", "find \"$X\""}) {
    EXPECT_THROW(wp::nightly_words(line), wp::NightlyLineError) << line;
  }
}

// |status| is that of the whole night and |out| its standard output, line by line, with the lines
// of the steps among those of nightly itself.
struct NightlyRun {
  std::string steps;
  int status;
  std::vector<std::string> out;
};

TEST(Nightly, RunsTheStepsInOrderAndStopsAtTheFirstFailure) {
  const std::vector<NightlyRun> cases = {
      {"# two steps\r\n\r\nrun --quiet U\r\nplovan-wp run --quiet W 'MERGE\\'\r\n",
       0,
       {"plovan-wp: nightly: NIGHTLY.WP:3: run --quiet U",
        "plovan-wp: run U USER.ZQ: 5 added, 0 replaced, 0 unchanged, 6 rejected",
        "plovan-wp: nightly: NIGHTLY.WP:4: plovan-wp run --quiet W 'MERGE\\'",
        "plovan-wp: run W MERGE\\: 4 added, 1 replaced, 1 unchanged, 2 rejected",
        "plovan-wp: nightly: NIGHTLY.WP: 2 steps done"}},
      {"run --quiet O NONE.TXT T\nrun --quiet U\n",
       1,
       {"plovan-wp: nightly: NIGHTLY.WP:1: run --quiet O NONE.TXT T",
        "plovan-wp: run O NONE.TXT: 0 added, 0 replaced, 0 unchanged, 0 rejected",
        "plovan-wp: nightly: NIGHTLY.WP:1 ended with status 1; the steps after it are not run"}},
      {"stats --format xml\nrun --quiet U",
       64,
       {"plovan-wp: nightly: NIGHTLY.WP:1: stats --format xml",
        "plovan-wp: nightly: NIGHTLY.WP:1 ended with status 64; the steps after it are not run"}},
  };
  for (const NightlyRun& t : cases) {
    SCOPED_TRACE(t.steps);
    // A step changes the WP files, so each case starts from a new station.
    MemoryFileSystem fs;
    testing::put_demo_station(fs);
    fs.put("NIGHTLY.WP", t.steps);
    testing::WpResult r = run_wp(fs, {"nightly"});
    EXPECT_EQ(r.status, t.status) << r.err;
    EXPECT_EQ(r.lines(), t.out);
    // A step after the failing one left the WP files alone.
    if (t.status != 0) {
      EXPECT_EQ(fs.content("WP\\0W.WP"), "");
    }
  }
}

TEST(Nightly, RunsNoStepWhenALineCannotBeTaken) {
  // The bad line is always the second, after a step that could run. The WP file left empty shows
  // that all lines are read before any step starts. "--raw" alone fails as a line of options with
  // no command.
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
  MemoryFileSystem none;
  testing::WpResult r = run_wp(none, {"nightly"});
  // A file that cannot be read is a failed command, status 1, not a usage error, status 64.
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("NIGHTLY.WP cannot be read"));
}

TEST(Nightly, RunsTheDemoStationsNight) {
  MemoryFileSystem fs;
  testing::put_demo_station(fs);
  fs.put("UPDATE.TXT", testing::demo_station_file("UPDATE.TXT"));
  fs.put("NIGHTLY.WP", testing::demo_station_file("NIGHTLY.WP"));
  // With --quiet the steps get no standard output, but nightly's own lines still go there, so the
  // closing count can be looked for.
  testing::WpResult r = run_wp(fs, {"nightly", "--quiet"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("steps done"));
  EXPECT_THAT(r.out, ::testing::Not(HasSubstr("ENTRIES")));  // --quiet: the steps' own lines are not shown
  // The steps' lines are hidden, so the file they leave behind is the proof that they ran.
  EXPECT_THAT(fs.content("WPOUT.TXT"), HasSubstr("On "));
}

}  // namespace
}  // namespace plovan
