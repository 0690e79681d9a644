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

TEST(WpFile, IsCreatedEmptyWhenOpenedAndChangedWithoutATemporaryFileLeft) {
  testing::TestProgram t;
  {
    WpFile f(t.fs, "1C.WP");
    EXPECT_TRUE(t.fs.has("1C.WP"));
    EXPECT_EQ(f.length(), 0);
    f.write_growing("C~W1ABC \r\n");
  }
  EXPECT_EQ(t.fs.content("1C.WP"), "C~W1ABC \r\n");
  {
    WpFile f(t.fs, "1C.WP");
    EXPECT_EQ(f.read_whole(), "C~W1ABC \r\n");
    f.replace("C~K \r\n");
  }
  EXPECT_EQ(t.fs.content("1C.WP"), "C~K \r\n");
  EXPECT_EQ(t.fs.names(), std::vector<std::string>{"1C.WP"});
}

TEST(WpFile, AppendsInPlaceOnlyWithinOnePageOfTheFile) {
  using Op = MemoryFileSystem::Op;
  const std::string line = "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~920101 \r\n";
  struct Case {
    std::size_t old_length;
    bool renamed;  // the growing write went through the replacement
  } cases[] = {
      {0, false},   {3, true},     {100, false}, {4096 - line.size(), false}, {4096 - line.size() + 1, true},
      {4096, true}, {4097, false}, {8190, true}};
  for (const Case& c : cases) {
    testing::TestProgram t;
    const std::string old(c.old_length, 'x');
    t.fs.put("1C.WP", old);
    {
      WpFile f(t.fs, "1C.WP");
      f.write_growing((c.old_length < kEmptyWpFile ? "" : old) + line);
    }
    EXPECT_EQ(t.fs.count(Op::kRename) == 1, c.renamed) << c.old_length;
    EXPECT_EQ(t.fs.content("1C.WP"), (c.old_length < kEmptyWpFile ? "" : old) + line);
  }
}

TEST(WpFile, RewritesInPlaceOnlyChangesWithinOnePageThatDoNotShrinkTheFile) {
  using Op = MemoryFileSystem::Op;
  const std::string line = "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~920101 \r\n";  // 42 bytes
  const std::string newer = "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 \r\n";
  const std::string longer = "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 N~JOE \r\n";
  const std::string shorter = "C~W1ABC Q~N0XYZ O~990101 \r\n";
  auto filler = [](std::size_t n) { return std::string(n, 'x'); };
  struct Case {
    const char* what;
    std::string before, after;
    bool in_place;
  } cases[] = {
      {"same length, first page", line + filler(100), newer + filler(100), true},
      {"same length, last line without its line end", filler(100) + line.substr(0, 40),
       filler(100) + newer.substr(0, 40), true},
      {"same length, its changed bytes across a page boundary", filler(4096 - 20) + line,
       filler(4096 - 20) + "C~W1ABC Q~K0XYZ.#ABC.DE.USA.NA O~990101 \r\n", false},
      {"same length, wholly in the second page", filler(5000) + line + filler(10),
       filler(5000) + newer + filler(10), true},
      {"longer, the moved bytes within the last page", filler(5000) + line + filler(10),
       filler(5000) + longer + filler(10), true},
      {"longer, the file growing into a new page", filler(4040) + line + filler(10),
       filler(4040) + longer + filler(10), false},
      {"longer, the moved bytes across a page boundary", filler(100) + line + filler(4000),
       filler(100) + longer + filler(4000), false},
      {"shorter", filler(100) + line + filler(10), filler(100) + shorter + filler(10), false},
  };
  for (const Case& c : cases) {
    testing::TestProgram t;
    t.fs.put("1C.WP", c.before);
    {
      WpFile f(t.fs, "1C.WP");
      f.rewrite(f.read_whole(), c.after);
    }
    EXPECT_EQ(t.fs.content("1C.WP"), c.after) << c.what;
    EXPECT_EQ(t.fs.count(Op::kRename) == 0, c.in_place) << c.what;
    if (c.in_place) {
      EXPECT_EQ(t.fs.count(Op::kWrite), 1) << c.what;
    }
  }
}

TEST(WpFile, PutsTheOldBytesBackWhenAnInPlaceRewriteFails) {
  using Op = MemoryFileSystem::Op;
  const std::string before = "C~W1ABC Q~N0XYZ O~920101 \r\nC~K1ABC Q~W1AW O~900101 \r\n";
  const std::string after = "C~W1ABC Q~N0XYZ O~990101 N~JOE \r\nC~K1ABC Q~W1AW O~900101 \r\n";
  for (bool lie : {false, true}) {
    testing::TestProgram t;
    t.fs.put("1C.WP", before);
    if (lie) {
      t.fs.lie_on_write();
    } else {
      t.fs.fail(Op::kWrite, error::kDiskFull, 1, true);
    }
    WpFile f(t.fs, "1C.WP");
    EXPECT_THROW(f.rewrite(f.read_whole(), after), Failure);
    EXPECT_EQ(t.fs.content("1C.WP"), before) << lie;
  }
}

}  // namespace
}  // namespace plovan
