#include "wpdb/wp_file.h"

#include <gtest/gtest.h>

#include "testing/test_program.h"

namespace plovan {
namespace {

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
    std::optional<std::string> name = wp_file_name(t.p, std::string("C~W1A") + last + " ");
    if (code < 32 || code == 127 || last == '/' || last == '\\') {
      EXPECT_FALSE(name) << "code " << code;
    } else {
      EXPECT_EQ(name, std::string("C:\\ZQ\\WP\\1") + last + ".WP") << "code " << code;
    }
  }
}

TEST(WpFile, IsTheJobsCopyReadOnceAndChangedOnlyWhereTold) {
  testing::TestProgram t;
  t.fs.put("1C.WP", "C~W1ABC \r\nC~K1ABC \r\nC~N1ABC \r\n");
  t.p.wp_files.start_job();
  {
    WpFile f(t.p.wp_files, "1C.WP");
    EXPECT_EQ(f.length(), 30);
    f.replace_range(10, 20, "C~KA1ABC Q~X \r\n");
  }
  {
    WpFile f(t.p.wp_files, "1c.wp");
    EXPECT_EQ(f.text(), "C~W1ABC \r\nC~KA1ABC Q~X \r\nC~N1ABC \r\n");
    f.write_growing(f.text() + "C~N2ABC \r\n");
  }
  EXPECT_EQ(t.fs.count(MemoryFileSystem::Op::kRead), 1);
  EXPECT_EQ(t.fs.content("1C.WP"), "C~W1ABC \r\nC~K1ABC \r\nC~N1ABC \r\n");
  EXPECT_TRUE(t.p.wp_files.end_job().all_durable());
  EXPECT_EQ(t.fs.content("1C.WP"), "C~W1ABC \r\nC~KA1ABC Q~X \r\nC~N1ABC \r\nC~N2ABC \r\n");
  EXPECT_EQ(t.fs.names(), std::vector<std::string>{"1C.WP"});
}

}  // namespace
}  // namespace plovan
