/*
 * Checks that a callsign field leads to the right WP file name, that naming_rule_gives accepts
 * just the names wp_file_name can form, and that WpFile edits a shared copy. The naming tests need
 * no files: they set ZQWPAG_DIR and WP_FILE_TYPE on a test program and compare strings. Tables fix
 * hand-picked results, and sweeps over byte values cover the endings. The last test takes a job's
 * copy from start_job to end_job on a file system in memory.
 */
#include "wpdb/wp_file.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>

#include "testing/test_program.h"

namespace plovan {
namespace {

// The digit comes from the third character from the end, the letter from the one after it: in
// "C~N0CAW " the A gives 1 and the W stays, so M makes 1W.WP, and S, which sets the digit to 0,
// makes 0W.WP. A character without a digit gives no name under S either.
TEST(WpFileName, FollowsTheBucketTableInBothFormats) {
  struct Case {
    const char* c_field;
    const char* dir;
    const char* type;
    const char* name;  // nullptr: no WP file
  } cases[] = {
      {"C~N0CAW ", "", "M", "1W.WP"},
      {"C~N0CAW ", "", "S", "0W.WP"},
      {"C~W1ABC ", "", "M", "1C.WP"},
      {"C~W1ABC ", "", "S", "0C.WP"},
      {"C~AA1B ", "", "M", "0B.WP"},
      {"C~AA1B ", "", "S", "0B.WP"},
      {"C~KA ", "", "M", "4A.WP"},
      {"C~A ", "", "M", nullptr},  // the tag's "~" is the second-to-last character
      {"C~A ", "", "S", nullptr},
      {"C~w1abc ", "", "M", "9c.WP"},
      {"C~W1 C ", "", "M", nullptr},
      {"C~W1-C ", "", "S", nullptr},
      {"C~N0XYZ ", "C:\\ZQ\\WP\\", "M", "C:\\ZQ\\WP\\9Z.WP"},
      {"C~N0XYZ ", "C:\\ZQ\\WP\\", "", "C:\\ZQ\\WP\\9Z.WP"},  // an empty type is MASTER/LARGE
      {"C~W1A[B ", "", "M", "9B.WP"},                         // the signs after Z count as "9"
      {"C~W1A{B ", "", "M", nullptr},                         // beyond "z"
      {"C~AB0W ", "", "M", "0W.WP"},
      {"", "", "M", nullptr},  // no C~ field
  };
  for (const Case& c : cases) {
    testing::TestProgram t;
    t.p.ZQWPAG_DIR = c.dir;
    t.p.WP_FILE_TYPE = c.type;
    std::optional<std::string> name = wp_file_name(t.p, c.c_field);
    if (c.name == nullptr) {
      // The message may dereference name, as it is formed just when the check fails and name holds
      // a value.
      EXPECT_FALSE(name) << c.c_field << " " << *name;
    } else {
      ASSERT_TRUE(name) << c.c_field;
      EXPECT_EQ(*name, c.name) << c.c_field << " " << c.type;
    }
  }
}

TEST(WpFileName, HasNoNameForALastCharacterThatCannotStandInAFileName) {
  testing::TestProgram t;
  t.p.ZQWPAG_DIR = "C:\\ZQ\\WP\\";
  t.p.WP_FILE_TYPE = "M";
  for (int code = 0; code < 256; ++code) {
    if (code == ' ') continue;  // a blank is the field's own end
    char last = static_cast<char>(code);
    // The A before the tested byte gives the digit 1, so the last character alone decides whether
    // there is a name.
    std::optional<std::string> name = wp_file_name(t.p, std::string("C~W1A") + last + " ");
    if (code < 32 || code == 127 || last == '/' || last == '\\') {
      EXPECT_FALSE(name) << "code " << code;
    } else {
      EXPECT_EQ(name, std::string("C:\\ZQ\\WP\\1") + last + ".WP") << "code " << code;
    }
  }
}

// The names check and the reading commands take for WP files: exactly
// those the naming rule makes (once a hand-written inverse of its own).
TEST(NamingRuleGives, TheNamesTheNamingRuleMakes) {
  struct Case {
    std::string name;
    std::string file_type;
    bool given;
  };
  const Case cases[] = {
      {"1W.WP", "M", true},   {"9z.wp", "M", true},   {"0W.WP", "S", true},     {"1W.WP", "S", false},
      {"X1.WP", "M", false},  {"0 .WP", "M", false},  {"0\x01.WP", "M", false}, {"0\x7f.WP", "M", false},
      {"0\\.WP", "M", false}, {"0W.TXT", "M", false}, {"10W.WP", "M", false},   {"9c.WP", "M", true},
      {"0/.WP", "S", false},  {"0~.Wp", "S", true},   {"0\xe9.WP", "M", true},  {"W.WP", "M", false},
  };
  for (const Case& c : cases) {
    testing::TestProgram t;
    t.p.ZQWPAG_DIR = "WP\\";
    t.p.WP_FILE_TYPE = c.file_type;
    EXPECT_EQ(naming_rule_gives(t.p, c.name), c.given) << c.name << " " << c.file_type;
  }
}

// Both ways at once: of every name of a digit, one byte and ".WP", the
// inverse takes exactly those that some callsign's last two bytes give.
TEST(NamingRuleGives, IsTheInverseOfWpFileNameForEveryEnding) {
  for (const char* file_type : {"S", "M"}) {
    SCOPED_TRACE(file_type);
    testing::TestProgram t;
    t.p.ZQWPAG_DIR = "WP\\";
    t.p.WP_FILE_TYPE = file_type;
    std::set<std::string> made;
    for (int a = 0; a < 256; ++a) {
      for (int b = 0; b < 256; ++b) {
        std::string c_field = "C~K";
        c_field += static_cast<char>(a);
        c_field += static_cast<char>(b);
        c_field += ' ';
        if (std::optional<std::string> name = wp_file_name(t.p, c_field)) made.insert(name->substr(3));
      }
    }
    for (char digit = '0'; digit <= '9'; ++digit) {
      for (int b = 0; b < 256; ++b) {
        std::string name{digit, static_cast<char>(b)};
        name += ".WP";
        // Under S just the digit 0 is in made, so names with 1 to 9 must be refused there.
        EXPECT_EQ(naming_rule_gives(t.p, name), made.count(name) > 0) << name;
      }
    }
  }
}

TEST(WpFile, IsTheJobsCopyReadOnceAndChangedOnlyWhereTold) {
  testing::TestProgram t;
  t.fs.put("1C.WP", "C~W1ABC \r\nC~K1ABC \r\nC~N1ABC \r\n");
  // start_job and end_job are called directly, as no run_wp_job surrounds this test.
  t.p.wp_files.start_job();
  {
    WpFile f(t.p.wp_files, "1C.WP");
    EXPECT_EQ(f.length(), 30);
    // Each line is 10 bytes with its CR LF, so bytes 10 to 19 are the whole second line.
    f.replace_range(10, 20, "C~KA1ABC Q~X \r\n");
  }
  {
    // Another spelling of the same name must reach the copy already changed, not the file on the
    // disk.
    WpFile f(t.p.wp_files, "1c.wp");
    EXPECT_EQ(f.text(), "C~W1ABC \r\nC~KA1ABC Q~X \r\nC~N1ABC \r\n");
    f.replace_as_entry(f.text() + "C~N2ABC \r\n");
  }
  EXPECT_EQ(t.fs.count(MemoryFileSystem::Op::kRead), 1);
  EXPECT_EQ(t.fs.content("1C.WP"), "C~W1ABC \r\nC~K1ABC \r\nC~N1ABC \r\n");
  EXPECT_TRUE(t.p.wp_files.end_job().all_durable());
  EXPECT_EQ(t.fs.content("1C.WP"), "C~W1ABC \r\nC~KA1ABC Q~X \r\nC~N1ABC \r\nC~N2ABC \r\n");
  EXPECT_EQ(t.fs.names(), std::vector<std::string>{"1C.WP"});
}

}  // namespace
}  // namespace plovan
