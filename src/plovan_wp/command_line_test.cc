// The command line of plovan-wp: the list of commands, the help of one, the
// version, and a bad command line with status 64.

#include <gtest/gtest.h>

#include "plovan_wp/command.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

// Both spellings are tried because they reach the list by different branches of run_command_line.
TEST(CommandLine, HelpListsEveryCommandOfTheTable) {
  MemoryFileSystem fs;
  for (const char* help : {"--help", "help"}) {
    testing::WpResult r = run_wp(fs, {help});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("usage: plovan-wp [-C DIR] [--raw] COMMAND [ARGS]\n")) << r.out;
    for (const wp::Command* command : wp::commands()) {
      // The line start before the name and the blank after it keep a mention inside a summary, or
      // a longer name, from passing as the entry.
      EXPECT_NE(r.out.find(std::string("\n  ") + command->name + " "), std::string::npos) << command->name;
    }
  }
}

TEST(CommandLine, HelpOfOneCommandGivesItsUsageAndItsText) {
  MemoryFileSystem fs;
  for (const wp::Command* command : wp::commands()) {
    SCOPED_TRACE(command->name);
    // Compared as a prefix, since a command with run_options prints its options after this text.
    std::string expected = std::string("usage: plovan-wp ") + command->usage + "\n\n" + command->help;
    testing::WpResult by_help = run_wp(fs, {"help", command->name});
    testing::WpResult by_option = run_wp(fs, {command->name, "--help"});
    EXPECT_EQ(by_help.status, 0);
    EXPECT_TRUE(by_help.out.starts_with(expected));
    EXPECT_EQ(by_option.out, by_help.out);
    EXPECT_FALSE(fs.has("PARMS.ZQ"));  // nothing is read for help
  }
  testing::WpResult run = run_wp(fs, {"help", "run"});
  // Looks past that prefix for one of the options listed for run.
  EXPECT_NE(run.out.find("  --no-wait "), std::string::npos) << run.out;
}

TEST(CommandLine, VersionAndBadWordsBeforeTheCommand) {
  MemoryFileSystem fs;
  testing::WpResult v = run_wp(fs, {"--version"});
  EXPECT_EQ(v.status, 0);
  EXPECT_TRUE(v.out.starts_with("plovan-wp 2.")) << v.out;
  struct Case {
    std::vector<std::string> words;
    std::string err;
  };
  const std::vector<Case> cases = {
      {{"help", "nosuch"}, "plovan-wp: no command nosuch\n"},
      {{"-C"}, "plovan-wp: -C needs a directory\n"},
  };
  for (const Case& c : cases) {
    testing::WpResult r = run_wp(fs, c.words);
    EXPECT_EQ(r.status, 64);
    // The whole of standard error is compared, so these failures must show the general usage line
    // and not that of a single command.
    EXPECT_EQ(r.err, c.err + "usage: plovan-wp [-C DIR] [--raw] COMMAND [ARGS]\n");
  }
  // The directory fails before stats runs; as the command line itself is well formed, the status
  // is 1 and no usage line follows.
  testing::WpResult elsewhere = run_wp(fs, {"-C", "ELSEWHERE", "stats"});
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_EQ(elsewhere.err,
            "plovan-wp: cannot work in the directory ELSEWHERE (it does not exist or cannot be entered)\n");
}

}  // namespace
}  // namespace plovan
