// The command line of plovan-wp: the list of commands, the help of one, the
// version, a bad command line with status 64, the check of a command line
// without running it, and the manual page's synopses held to the table.

#include "plovan_wp/command_line.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

#include "plovan_wp/command.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

// Both ways of asking for the list must name each command of the table, so a command added to the
// table is covered without a change here.
TEST(CommandLine, HelpListsEveryCommandOfTheTable) {
  MemoryFileSystem fs;
  for (const char* help : {"--help", "help"}) {
    testing::WpResult r = run_wp(fs, {help});
    EXPECT_EQ(r.status, 0);
    EXPECT_TRUE(r.out.starts_with("usage: plovan-wp [-C DIR] [--raw] COMMAND [ARGS]\n")) << r.out;
    for (const wp::Command* command : wp::commands()) {
      // The line end and two blanks before the name tie the match to the start of a list entry, so
      // a mention inside another command's summary does not count. The blank after it shows that
      // the name was not cut or run into its summary.
      EXPECT_NE(r.out.find(std::string("\n  ") + command->name + " "), std::string::npos) << command->name;
    }
  }
}

// Builds the expected text from the same table functions the program uses. It therefore checks
// that the two ways to ask for help agree and print all of it, not what the words say.
TEST(CommandLine, HelpOfOneCommandGivesItsUsageAndItsText) {
  MemoryFileSystem fs;
  for (const wp::Command* command : wp::commands()) {
    SCOPED_TRACE(command->name);
    std::string expected =
        "usage: plovan-wp " + wp::command_usage(*command) + "\n\n" + wp::command_help(*command);
    testing::WpResult by_help = run_wp(fs, {"help", command->name});
    testing::WpResult by_option = run_wp(fs, {command->name, "--help"});
    EXPECT_EQ(by_help.status, 0);
    EXPECT_EQ(by_help.out, expected);
    EXPECT_EQ(by_option.out, by_help.out);
    EXPECT_FALSE(fs.has("PARMS.ZQ"));  // nothing is read for help
  }
  testing::WpResult run = run_wp(fs, {"help", "run"});
  // The two blanks in front and the one behind match the option's entry in the help's list; in the
  // usage line an option normally stands in brackets.
  EXPECT_NE(run.out.find("  --no-wait "), std::string::npos) << run.out;
}

TEST(CommandLine, VersionAndBadWordsBeforeTheCommand) {
  MemoryFileSystem fs;
  testing::WpResult v = run_wp(fs, {"--version"});
  EXPECT_EQ(v.status, 0);
  // Only the start is compared, so the rest of the version number can change without breaking the
  // test.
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
    // Neither case gets as far as a known command, so the program's own usage line follows the
    // message.
    EXPECT_EQ(r.err, c.err + "usage: plovan-wp [-C DIR] [--raw] COMMAND [ARGS]\n");
  }
  // The words are fine here and only the directory is not, hence status 1 and no usage line.
  testing::WpResult elsewhere = run_wp(fs, {"-C", "ELSEWHERE", "stats"});
  EXPECT_EQ(elsewhere.status, 1);
  EXPECT_EQ(elsewhere.err,
            "plovan-wp: cannot work in the directory ELSEWHERE (it does not exist or cannot be entered)\n");
}

// Holds command_line_fault to run_command_line: each faulty line goes through both, and their
// texts must agree. A line without a fault is only checked, not run, since running it would need a
// station to work on.
TEST(CommandLine, ACheckedLineSaysWhatARunWouldSayWithStatus64) {
  struct Case {
    std::vector<std::string> words;
    std::string fault;  // the first line of it; "" when the line would run
  };
  // The lines without a fault try the corners of the grammar: a value after "=", a lone "-" as an
  // operand, "-W1*" as an operand after "--", and --help winning over an unknown option. Among the
  // faulty ones, "--log -- U" shows that "--" is not taken as a value, while "--older-than -3"
  // does take "-3" and fails in the option's own check, not as an unknown option.
  const std::vector<Case> cases = {
      {{"run", "--quiet", "--wait=5", "U"}, ""},
      {{"run", "O", "TOVAK.TXT", "t"}, ""},
      {{"--raw", "find", "--format", "json", "--since", "260101", "--", "-W1*"}, ""},
      {{"import-updates", "--types", "ugi", "-"}, ""},
      {{"check", "--fix", "--dry-run"}, ""},
      {{"purge", "--older-than", "90", "--raw"}, ""},
      {{"export", "--message", "WP@W1ABC", "--changed", "W1ABC.ST"}, ""},
      {{"stats", "--help", "--bogus"}, ""},
      {{}, "no command given"},
      {{"-C"}, "-C needs a directory"},
      {{"frob"}, "no command frob (plovan-wp --help lists them)"},
      {{"run", "--fast", "U"}, "unknown option --fast"},
      {{"run", "--quiet=yes", "U"}, "unknown option --quiet=yes"},
      {{"run", "U", "--log"}, "--log needs a value"},
      {{"run", "--log", "--", "U"}, "--log needs a value"},
      {{"run", "--log", "A", "--log", "B", "U"}, "--log is given twice"},
      {{"run", "--wait", "soon", "U"}, "--wait takes a count of seconds, not soon"},
      {{"run"}, "too few operands"},
      {{"run", "X"}, "unknown job X (one of U H O W R)"},
      {{"run", "O", "TOVAK.TXT", "Q"}, "the format of run O is one of U H T M, not Q"},
      {{"run", "W"}, "run W takes 1 operand"},
      {{"stats", "extra"}, "unexpected operand extra"},
      {{"find", "--format", "xml"}, "--format is columns, csv or json, not xml"},
      {{"find", "--since", "261340"}, "--since takes a date YYMMDD, not 261340"},
      {{"import-updates", "--types", "UX", "-"}, "--types takes letters of U, G and I, not UX"},
      {{"check", "--backup", "B"}, "--dry-run and --backup go with --fix"},
      {{"purge"}, "purge needs --before YYMMDD or --older-than DAYS"},
      {{"purge", "--older-than", "-3"}, "--older-than takes a number of days, not -3"},
      {{"export", "--type", "x"}, "--type is one of U G I, not X"},
      {{"export", "--format", "csv", "--changed", "S"},
       "--format writes no update lines for --changed or --message"},
      {{"init", "--ha", "N0CALL"}, "--ha N0CALL is no hierarchical address (such as N0CALL.#ABC.DE.USA.NA)"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& w : c.words) line += " " + w;
    // Names the line in a failure's message, as all the cases share the same expectations.
    SCOPED_TRACE(line);
    std::optional<std::string> fault = wp::command_line_fault(c.words);
    if (c.fault.empty()) {
      EXPECT_EQ(fault, std::nullopt);
      continue;
    }
    // Must be an ASSERT, because the lines below dereference the fault.
    ASSERT_TRUE(fault.has_value());
    // Compares the message alone; the usage line after the line end is left to the comparison with
    // the run.
    EXPECT_EQ(fault->substr(0, fault->find('\n')), c.fault);
    // What the run says, and nothing is read for it.
    MemoryFileSystem fs;
    testing::WpResult r = run_wp(fs, c.words);
    EXPECT_EQ(r.status, 64);
    // Compares the whole fault, usage line included, with what the run adds around it: the
    // program's name and the last line end.
    EXPECT_EQ(r.err, "plovan-wp: " + *fault + "\n");
    EXPECT_EQ(r.out, "");
  }
}

// The text of a manual page's lines as man shows it: the font macros'
// words (the alternating ones run together), the escapes of this page.
std::string shown_roff(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) {
    std::vector<std::string> words;
    std::string macro;
    std::string rest = line;
    if (line.starts_with('.')) {
      std::size_t blank = line.find(' ');
      // The macro's name lies between the dot and the first blank: in ".BI --log FILE" the blank
      // is at 3, so 2 characters from 1 give "BI". A macro without a blank has no words.
      macro = line.substr(1, blank == std::string::npos ? std::string::npos : blank - 1);
      rest = blank == std::string::npos ? "" : line.substr(blank + 1);
    }
    bool quoted = false;
    std::string word;
    // The added blank ends the last word, which would otherwise never be stored. Quotes are
    // dropped but keep the blanks between them, so "-C " in quotes is one word with its blank.
    for (char ch : rest + " ") {
      if (ch == '"') {
        quoted = !quoted;
      } else if (ch == ' ' && !quoted) {
        if (!word.empty()) words.push_back(word);
        word.clear();
      } else {
        word += ch;
      }
    }
    std::string shown;
    for (const std::string& w : words) shown += (macro.size() == 2 || shown.empty() ? "" : " ") + w;
    text += (text.empty() ? "" : " ") + shown;
  }
  std::string out;
  // Runs over the joined text, after the macros are resolved, so an escape is treated alike in
  // plain lines and in macro words.
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A zero stands in after the last character, so a backslash at the very end matches no escape
    // and is copied.
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '\\' && (next == '-' || next == 'e')) {
      out += next == '-' ? '-' : '\\';
      ++i;
    } else if (text[i] == '\\' && next == 'f') {
      // Skips two characters and the loop's own step a third, so "\fBrun\fR" comes out as "run".
      i += 2;  // \fI, \fB, \fR
    } else {
      out += text[i];
    }
  }
  return out;
}

TEST(CommandLine, TheManualPagesSynopsisOfEachCommandIsItsUsage) {
  std::ifstream in(std::string(PLOVAN_SOURCE_DIR) + "/doc/plovan-wp.1");
  // Stops at once when the page cannot be opened; otherwise the test would report a command's
  // synopsis as missing.
  ASSERT_TRUE(in);
  std::map<std::string, std::vector<std::string>> synopsis;  // a command's .SS up to its first .PP
  std::string line;
  std::string command;
  while (std::getline(in, line)) {
    // A subsection's heading is taken as a command's name, and the lines after it are gathered
    // until a paragraph or section macro clears the name. Headings that name no command are
    // gathered too but not looked up below.
    if (line.starts_with(".SS ")) {
      command = line.substr(4);
    } else if (line.starts_with(".PP") || line.starts_with(".SH")) {
      command.clear();
    } else if (!command.empty()) {
      synopsis[command].push_back(line);
    }
  }
  for (const wp::Command* c : wp::commands()) {
    SCOPED_TRACE(c->name);
    // Checked before the lookup with [], which would quietly add an empty synopsis for a command
    // the page lacks.
    ASSERT_TRUE(synopsis.contains(c->name));
    // Only the whole text must match, so the page may break its synopsis over several lines:
    // shown_roff joins them with single blanks.
    EXPECT_EQ(shown_roff(synopsis[c->name]), "plovan-wp " + wp::command_usage(*c));
  }
}

}  // namespace
}  // namespace plovan
