#include "wpdb/wp_file.h"

#include <gtest/gtest.h>

#include <cstdio>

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
    WpFile f(t.p.wp_writer, "1C.WP");
    EXPECT_TRUE(t.fs.has("1C.WP"));
    EXPECT_EQ(f.length(), 0);
    f.write_growing("C~W1ABC \r\n");
  }
  EXPECT_EQ(t.fs.content("1C.WP"), "C~W1ABC \r\n");
  {
    WpFile f(t.p.wp_writer, "1C.WP");
    std::string text = f.read_whole();
    EXPECT_EQ(text, "C~W1ABC \r\n");
    f.replace_range(text, 0, text.size(), "C~K \r\n");
  }
  EXPECT_EQ(t.fs.content("1C.WP"), "C~K \r\n");
  EXPECT_EQ(t.fs.names(), std::vector<std::string>{"1C.WP"});
}

using Op = MemoryFileSystem::Op;

TEST(WpFile, AppendsInPlaceOnlyWithinOnePageOfTheFile) {
  const std::string line = "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~920101 \r\n";
  struct Case {
    std::size_t old_length;
    bool renamed;  // the growing write went through the replacement
  } cases[] = {
      {0, false},    {3, true},     {100, false}, {4096 - line.size(), false}, {4096 - line.size() + 1, true},
      {4096, false}, {4097, false}, {8190, true}};
  for (const Case& c : cases) {
    testing::TestProgram t;
    const std::string old(c.old_length, 'x');
    t.fs.put("1C.WP", old);
    {
      WpFile f(t.p.wp_writer, "1C.WP");
      f.write_growing((c.old_length < kEmptyWpFile ? "" : old) + line);
    }
    EXPECT_EQ(t.fs.count(Op::kRename) == 1, c.renamed) << c.old_length;
    EXPECT_EQ(t.fs.content("1C.WP"), (c.old_length < kEmptyWpFile ? "" : old) + line);
  }
}

// A WP file of |lines| lines of 64 bytes, the callsign of line i being
// "K" and i as four digits.
std::string lines_of_64(int lines) {
  std::string text;
  for (int i = 0; i < lines; ++i) {
    char call[8];
    std::snprintf(call, sizeof call, "K%04d", i);
    std::string line = std::string("C~") + call + " Q~N0XYZ.#ABC.DE.USA.NA O~900101 N~OLD ";
    line.resize(62, 'x');
    text += line + "\r\n";
  }
  return text;
}

// A WP file of |total| bytes whose line of W1ABC, dated 900101, begins at
// byte |at|; filler lines of 64 bytes around it.
std::string file_with_w1abc_at(std::size_t at, std::size_t total) {
  const std::string line = "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~900101 N~OLD \r\n";
  auto filler = [](std::size_t n, int i) {
    std::string f = "C~F" + std::to_string(i) + " ";
    f.resize(n - 2, 'x');
    return f + "\r\n";
  };
  std::string text;
  if (at > 0) text += filler(64 + at % 64, 0);
  for (int i = 1; text.size() < at; ++i) text += filler(64, i);
  text += line;
  for (int i = 100; text.size() + 128 <= total; ++i) text += filler(64, i);
  if (text.size() < total) text += filler(total - text.size(), 99);
  return text;
}

TEST(WpFile, WritesAReplacementInPlaceOnlyWithinOnePageAndNeverShrinksTheFile) {
  struct Case {
    const char* what;
    std::size_t at;  // where the line of W1ABC begins in a file of 6,400 bytes
    int longer;      // bytes the new line has more (fewer when negative)
    bool in_place;
  } cases[] = {
      {"a line of the same length inside page 0", 640, 0, true},
      {"a line across the page boundary whose changed bytes lie in page 1", 4096 - 20, 0, true},
      {"a line whose changed bytes cross the page boundary", 4096 - 40, 0, false},
      {"a longer line in page 0, the rest of the file moving with it", 640, 5, false},
      {"a longer line in the last page", 6272, 20, true},
      {"a longer last line", 6400 - 48, 20, true},
      {"a longer line whose moved rest reaches the next page", 3968, 20, false},
      {"a shorter last line", 6400 - 48, -2, false},
      {"a shorter line inside page 0", 640, -2, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestProgram t;
    const std::string text = file_with_w1abc_at(c.at, 6400);
    ASSERT_EQ(text.find("C~W1ABC"), c.at);
    ASSERT_EQ(text.size(), 6400u);
    t.fs.put("1C.WP", text);
    std::string name = c.longer < 0 ? "N" : "NEW" + std::string(static_cast<std::size_t>(c.longer), 'L');
    std::string line = "C~W1ABC Q~N0XYZ.#ABC.DE.USA.NA O~990101 N~" + name + " \r\n";
    {
      WpFile f(t.p.wp_writer, "1C.WP");
      f.replace_range(f.read_whole(), c.at, c.at + 48, line);
    }
    EXPECT_EQ(t.fs.content("1C.WP"), text.substr(0, c.at) + line + text.substr(c.at + 48));
    EXPECT_EQ(t.fs.count(Op::kRename) == 0, c.in_place);
  }
}

TEST(WpFile, ReplacesALastLineWithoutLineEndInPlace) {
  testing::TestProgram t;
  const std::string text = lines_of_64(3) + "C~W1ABC O~900101 ";
  t.fs.put("1C.WP", text);
  {
    WpFile f(t.p.wp_writer, "1C.WP");
    f.replace_range(f.read_whole(), 192, text.size(), "C~W1ABC O~990101 \r\n");
  }
  EXPECT_EQ(t.fs.content("1C.WP"), lines_of_64(3) + "C~W1ABC O~990101 \r\n");
  EXPECT_EQ(t.fs.count(Op::kRename), 0);
}

TEST(WpFile, MakesAnInPlaceWriteDurableBeforeTheFileChangesInAnotherPage) {
  const std::string text = lines_of_64(100);
  struct Case {
    std::size_t first, second;  // the lines replaced one after the other
    int syncs;
  } cases[] = {{10, 20, 0}, {10, 80, 1}, {80, 90, 0}};
  for (const Case& c : cases) {
    testing::TestProgram t;
    t.fs.put("1C.WP", text);
    std::string expected = text;
    for (std::size_t i : {c.first, c.second}) {
      WpFile f(t.p.wp_writer, "1C.WP");
      std::string now = f.read_whole();
      std::string line = now.substr(i * 64, 64);
      line.replace(line.find("O~900101"), 8, "O~990101");
      f.replace_range(now, i * 64, i * 64 + 64, line);
      expected.replace(i * 64, 64, line);
    }
    EXPECT_EQ(t.fs.content("1C.WP"), expected);
    EXPECT_EQ(t.fs.count(Op::kSync), c.syncs) << c.first << " then " << c.second;
  }
}

TEST(WpFile, PutsTheOldBytesBackWhenAnInPlaceWriteFails) {
  const std::string text = lines_of_64(10);
  struct Case {
    const char* what;
    bool longer;  // the new line is longer: the file would grow
    bool short_write, lie, undo_fails;
  } cases[] = {
      {"a failing write", false, false, false, false},
      {"a short write", false, true, false, false},
      {"a short write of a longer line", true, true, false, false},
      {"a lying write of a longer line", true, false, true, false},
      {"a short write whose cut fails too", true, true, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testing::TestProgram t;
    t.fs.put("1C.WP", text);
    if (c.lie) {
      t.fs.lie_on_write();
    } else {
      t.fs.fail(Op::kWrite, 61, 1, c.short_write);
    }
    if (c.undo_fails) t.fs.fail(Op::kTruncate, 61);
    std::string line = text.substr(128, 62) + (c.longer ? "NEW LONGER TEXT\r\n" : "\r\n");
    line.replace(line.find("O~900101"), 8, "O~990101");
    WpFile f(t.p.wp_writer, "1C.WP");
    EXPECT_THROW(f.replace_range(f.read_whole(), 128, 192, line), Failure);
    EXPECT_EQ(t.fs.content("1C.WP"), text);
    EXPECT_EQ(t.fs.names(), std::vector<std::string>{"1C.WP"});
  }
}

}  // namespace
}  // namespace plovan
