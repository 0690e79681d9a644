#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "platform/text_reader.h"
#include "testing/memory_file_system.h"

namespace plovan {
namespace {

using Op = MemoryFileSystem::Op;

TEST(ReplaceFile, LeavesTheOldFileWholeAndNoTemporaryFileOnAnyFailure) {
  struct Case {
    Op op;
    bool short_write;
    bool lie;  // the write reports all its bytes and stores half
  } cases[] = {{Op::kOpen, false, false}, {Op::kWrite, false, false}, {Op::kWrite, true, false},
               {Op::kWrite, false, true}, {Op::kSync, false, false},  {Op::kRename, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.op));
    MemoryFileSystem fs;
    fs.put("WP\\1C.WP", "old line\r\n");
    if (c.lie) {
      fs.lie_on_write();
    } else {
      fs.fail(c.op, 61, 1, c.short_write);
    }
    EXPECT_THROW(replace_file(fs, "WP\\1C.WP", "old line\r\nnew line\r\n"), Failure);
    EXPECT_EQ(fs.content("WP\\1C.WP"), "old line\r\n");
    EXPECT_EQ(fs.names().size(), 1u);
  }
}

TEST(ReplaceFile, MakesTheNewContentDurableBeforeItIsRenamedIn) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old");
  fs.fail(Op::kRename, 61);
  EXPECT_THROW(replace_file(fs, "WP\\1C.WP", "new"), Failure);
  EXPECT_EQ(fs.count(Op::kSync), 1);
}

TEST(ReplaceFile, RemovesWhatStandsAtTheTemporarysNameFirst) {
  MemoryFileSystem fs;
  fs.put("WP\\1C.WP", "old");
  fs.put(temporary_name("WP\\1C.WP"), "left by a killed run");
  replace_file(fs, "WP\\1C.WP", "new");
  EXPECT_EQ(fs.content("WP\\1C.WP"), "new");
  EXPECT_EQ(fs.names().size(), 1u);
}

TEST(ReplaceFile, TriesOnceMoreToRemoveTheTemporaryAndNeverLeavesItSilently) {
  struct Case {
    int failing_removes;
    bool left;
  } cases[] = {{1, false}, {2, true}};
  for (const Case& c : cases) {
    MemoryFileSystem fs;
    fs.put("WP\\1C.WP", "old");
    fs.fail(Op::kWrite, 61);
    for (int i = 1; i <= c.failing_removes; ++i) fs.fail(Op::kRemove, 57, i);
    try {
      replace_file(fs, "WP\\1C.WP", "new");
      FAIL();
    } catch (const Failure& f) {
      // The temporary that stays is named by the failure of its removal.
      EXPECT_EQ(f.number, c.left ? 57 : 61);
      EXPECT_EQ(f.call, c.left ? Call::kRemove : Call::kWrite);
      EXPECT_EQ(f.file, temporary_name("WP\\1C.WP"));
    }
    EXPECT_EQ(fs.content("WP\\1C.WP"), "old");
    EXPECT_EQ(fs.has(temporary_name("WP\\1C.WP")), c.left);
  }
}

TEST(ReplaceFile, WritesTheNewContentAndKeepsTheNamesCase) {
  MemoryFileSystem fs;
  fs.put("wp\\1c.wp", "old");
  replace_file(fs, "WP\\1C.WP", "new");
  EXPECT_EQ(fs.content("WP\\1C.WP"), "new");
  ASSERT_EQ(fs.names().size(), 1u);
  EXPECT_EQ(fs.names()[0], "wp\\1c.wp");
}

TEST(ReplaceFile, TemporaryNamesNeverLookLikeAWpFile) {
  std::string tmp = temporary_name("C:\\ZQ\\WP\\1C.WP");
  EXPECT_NE(tmp.substr(tmp.size() - 3), ".WP");
}

std::vector<std::string> lines_of(const std::string& content) {
  MemoryFileSystem fs;
  fs.put("T.TXT", content);
  TextReader reader(fs.open("T.TXT", OpenMode::kRead));
  std::vector<std::string> lines;
  while (!reader.at_end()) lines.push_back(reader.read_line());
  return lines;
}

TEST(TextReader, SplitsLinesAsDosTextFilesAreRead) {
  using L = std::vector<std::string>;
  struct Case {
    std::string content;
    L lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\r\nb", {"a", "b"}},
      {"a\nb\n", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"\r\n\r\nx", {"", "", "x"}},
      {"a\r\n\x1a"
       "b\r\n",
       {"a"}},
      {"ab\x1a", {"ab"}},
      {"\x1a", {}},
      {"a\tb \r\n", {"a\tb "}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.content), c.lines) << c.content;
}

TEST(TextReader, ReadsLinesAcrossItsBufferAndLongLinesWhole) {
  std::string big(200000, 'x');
  std::string content = big + "\r\n" + "y\r\n";
  // A CR LF split across two reads of the buffer.
  std::string split = std::string(65535, 'a') + "\r\n" + "b";
  EXPECT_EQ(lines_of(content), (std::vector<std::string>{big, "y"}));
  EXPECT_EQ(lines_of(split), (std::vector<std::string>{std::string(65535, 'a'), "b"}));
}

TEST(TextReader, DropsALineLongerThanItKeepsUpToItsLineEnd) {
  const std::size_t longest = TextReader::kLongestLine;
  std::string kept(longest, 'k');
  std::string dropped(longest + 1, 'd');
  struct Case {
    std::string content;
    std::vector<std::string> lines;
  } cases[] = {
      {kept + "\r\nnext\r\n", {kept, "next"}},
      {"first\r\n" + dropped + "\r\nnext\r\n", {"first", "next"}},
      {dropped + "\r" + "next", {"next"}},
      {"first\n" + dropped + std::string(300000, 'd'), {"first"}},
      {dropped + "\r\n", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(lines_of(c.content), c.lines) << c.content.size();
}

TEST(TextReader, FailsPastTheEnd) {
  MemoryFileSystem fs;
  fs.put("T.TXT", "");
  TextReader reader(fs.open("T.TXT", OpenMode::kRead));
  try {
    reader.read_line();
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, 62);
  }
}

}  // namespace
}  // namespace plovan
