// plovan-wp init: what it makes of a fresh directory, what it refuses, and
// that the station it made is one check and a user file import accept.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "testing/user_records.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using ::testing::HasSubstr;
using testing::run_wp;

std::string parameters(const std::string& type, const std::string& sign) {
  return ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = " + type + "\r\n;WP_FILE_SIZE = 32000\r\nZQ_SIGN = " + sign +
         "\r\nH_LOOKUP_FILE = HLOOKUP.ZQ\r\nUSER_FILE = USER.ZQ\r\nMSG_FILE = MSG.ZQ\r\nMSG_DIR = MSG\\\r\n";
}

struct InitCase {
  const char* what;
  std::vector<std::string> words;
  std::string dir;     // where the station is made ("" the current directory)
  std::string parms;   // PARMS.ZQ after the command
  std::string lookup;  // HLOOKUP.ZQ after it; "" none
  const char* shown;   // a piece of standard output
};

TEST(Init, MakesTheStationItIsAskedFor) {
  const std::vector<InitCase> cases = {
      {"a fresh directory", {"init"}, "", parameters("S", "N0CALL"), "", "Set ZQ_SIGN in PARMS.ZQ"},
      {"a callsign", {"init", "--sign", "k1bbs"}, "", parameters("S", "K1BBS"), "", "plovan-wp run U"},
      {"master", {"init", "--master", "--sign", "K1BBS"}, "", parameters("M", "K1BBS"), "", "MASTER/LARGE"},
      {"an address",
       {"init", "--ha", "w1abc.#neb.ma.usa.na", "ST"},
       "ST/",
       parameters("S", "W1ABC"),
       "W1ABC    .#NEB.MA.USA.NA\r\n",
       "cd ST && plovan"},
      {"a route with its callsign",
       {"init", "--sign", "VE3RPT-1", "--ha", ".#ON.CAN.NA"},
       "",
       parameters("S", "VE3RPT-1"),
       "VE3RPT-1 .#ON.CAN.NA\r\n",
       "the board's own line"},
  };
  for (const InitCase& t : cases) {
    SCOPED_TRACE(t.what);
    MemoryFileSystem fs;
    testing::WpResult r = run_wp(fs, t.words);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(fs.content(t.dir + "PARMS.ZQ"), t.parms);
    EXPECT_EQ(fs.has(t.dir + "HLOOKUP.ZQ"), !t.lookup.empty());
    EXPECT_EQ(fs.content(t.dir + "HLOOKUP.ZQ"), t.lookup);
    EXPECT_THAT(r.out, HasSubstr(t.shown));
    // The WP directory is there: a file can be made in it.
    EXPECT_NO_THROW(fs.open(t.dir + "WP\\0A.WP", OpenMode::kCreateNew));
  }
}

TEST(Init, LeavesAnExistingStationAsItIs) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", "ZQ_SIGN = K1OLD\r\n");
  testing::WpResult r = run_wp(fs, {"init", "--ha", "K1NEW.#X.NA"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("there is a PARMS.ZQ in "));
  EXPECT_EQ(testing::all_files(fs),
            (std::vector<std::pair<std::string, std::string>>{{"PARMS.ZQ", "ZQ_SIGN = K1OLD\r\n"}}));

  // Nor does it make the rest when the lookup file it would write is there.
  MemoryFileSystem with_lookup;
  with_lookup.put("HLOOKUP.ZQ", "K1OLD    .#OLD.NA\r\n");
  r = run_wp(with_lookup, {"init", "--ha", "K1NEW.#X.NA"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("there is a HLOOKUP.ZQ in "));
  EXPECT_FALSE(with_lookup.has("PARMS.ZQ"));
  EXPECT_EQ(with_lookup.content("HLOOKUP.ZQ"), "K1OLD    .#OLD.NA\r\n");
}

TEST(Init, LeavesNoPartOfAParameterFileWhenItCannotBeWritten) {
  MemoryFileSystem fs;
  // NIGHTLY.WP is made before PARMS.ZQ.
  fs.fail(MemoryFileSystem::Op::kRename, error::kDiskFull, 2);
  testing::WpResult r = run_wp(fs, {"init", "--sign", "K1BBS"});
  EXPECT_EQ(r.status, 1);
  EXPECT_THAT(r.err, HasSubstr("cannot make PARMS.ZQ: error 61 (disk full)"));
  EXPECT_EQ(fs.names(), std::vector<std::string>{"NIGHTLY.WP"});
  // Nothing stands in the way of the next try, not even the lookup file
  // made before PARMS.ZQ failed.
  fs.fail(MemoryFileSystem::Op::kRename, error::kDiskFull, 2);
  r = run_wp(fs, {"init", "--ha", "K1BBS.#X.NA"});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(fs.names(), (std::vector<std::string>{"HLOOKUP.ZQ", "NIGHTLY.WP"}));
  EXPECT_EQ(run_wp(fs, {"init", "--ha", "K1BBS.#X.NA"}).status, 0);
  EXPECT_EQ(fs.content("PARMS.ZQ"), parameters("S", "K1BBS"));
}

TEST(Init, RefusesWhatWouldBreakTheLookupFile) {
  const std::vector<std::vector<std::string>> cases = {
      {"init", "--sign", "K1 BBS"},
      {"init", "--sign", "K1LONGCALL"},
      {"init", "--ha", "K1BBS"},
      {"init", "--ha", "K1BBS.#A B.NA"},
      {"init", "--sign", "K1BBS", "--ha", "K2BBS.#X.NA"},
      {"init", "A", "B"},
  };
  for (const std::vector<std::string>& words : cases) {
    MemoryFileSystem fs;
    testing::WpResult r = run_wp(fs, words);
    EXPECT_EQ(r.status, 64) << words.back();
    EXPECT_TRUE(fs.names().empty()) << words.back();
  }
}

TEST(Init, MakesAStationThatCheckFindsSoundAndAUserImportFills) {
  MemoryFileSystem fs;
  ASSERT_EQ(run_wp(fs, {"init", "--ha", "K1BBS.#NEB.MA.USA.NA"}).status, 0);
  fs.put("USER.ZQ", testing::user_file({{"W1AB", "ANN", "K1BBS", "01234"}, {"W2CD", "BOB", "K9XYZ", ""}}));

  testing::WpResult check = run_wp(fs, {"check"});
  EXPECT_EQ(check.status, 0) << check.out;
  EXPECT_THAT(check.out, HasSubstr("check: 0 problems"));

  testing::WpResult u = run_wp(fs, {"run", "--quiet", "U"});
  EXPECT_EQ(u.status, 0) << u.err;
  EXPECT_EQ(u.out, "plovan-wp: run U USER.ZQ: 1 added, 0 replaced, 0 unchanged, 1 rejected\n");
  EXPECT_THAT(fs.content("WP\\0B.WP"), HasSubstr("C~W1AB Q~K1BBS.#NEB.MA.USA.NA "));
}

TEST(Init, WritesTheUsualNightCommentedOutAndEveryStepOfItCanBeRun) {
  MemoryFileSystem fs;
  testing::WpResult r = run_wp(fs, {"init", "--ha", "K1BBS.#NEB.MA.USA.NA"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_THAT(r.out, HasSubstr("NIGHTLY.WP   the usual night"));
  EXPECT_THAT(r.out, HasSubstr("  plovan-wp nightly --check\n"));
  EXPECT_EQ(run_wp(fs, {"nightly", "--check"}).out,
            "plovan-wp: nightly --check: NIGHTLY.WP: 0 steps can be run\n");
  // Each step taken out of its comment is one nightly can run.
  std::string night = fs.content("NIGHTLY.WP");
  std::string steps;
  for (std::size_t at = 0; at < night.size();) {
    std::size_t end = night.find("\r\n", at);
    std::string line = night.substr(at, end - at);
    at = end + 2;
    if (line.size() > 2 && line[0] == '#' && line[1] != ' ') steps += line.substr(1) + "\r\n";
  }
  EXPECT_THAT(steps, HasSubstr("-serve --quiet WPIN.TXT\r\n"));
  EXPECT_THAT(steps, HasSubstr("export --changed W1ABC.ST --message WP@W1ABC -o TO-W1ABC.TXT\r\n"));
  fs.put("NIGHTLY.WP", steps);
  testing::WpResult checked = run_wp(fs, {"nightly", "--check"});
  EXPECT_EQ(checked.out, "plovan-wp: nightly --check: NIGHTLY.WP: 5 steps can be run\n") << checked.err;
  // The sysop's own NIGHTLY.WP stays as it is.
  MemoryFileSystem own;
  own.put("NIGHTLY.WP", "run --quiet U\r\n");
  ASSERT_EQ(run_wp(own, {"init", "--sign", "K1BBS"}).status, 0);
  EXPECT_EQ(own.content("NIGHTLY.WP"), "run --quiet U\r\n");
}

}  // namespace
}  // namespace plovan
