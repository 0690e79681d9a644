/*
 * Checks how TextReader cuts a file into lines, with contents put into an in-memory file system
 * and read back until at_end(). The cases cover the kinds of line end, the 0x1A byte, long lines
 * and reading past the end.
 */
#include "platform/file_system.h"

#include <gtest/gtest.h>

#include "platform/text_reader.h"
#include "testing/memory_file_system.h"

namespace plovan {
namespace {

std::vector<std::string> lines_of(const std::string& content) {
  MemoryFileSystem fs;
  fs.put("T.TXT", content);
  TextReader reader(fs.open("T.TXT", OpenMode::kRead));
  std::vector<std::string> lines;
  while (!reader.at_end()) lines.push_back(reader.read_line());
  return lines;
}

// Byte 0x1A ends the text even where more follows. That literal is in two pieces because a "b"
// right after \x1a would be taken into the hex escape.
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

// A line of exactly kLongestLine bytes is kept; one byte more drops it, with no empty line in its
// place. Where no line end follows the dropped line, at_end() must turn true without giving
// another.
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
    // Called without asking at_end() first, this must raise kInputPastEnd; a normal return reaches
    // FAIL().
    reader.read_line();
    FAIL();
  } catch (const Failure& f) {
    EXPECT_EQ(f.number, 62);
  }
}

}  // namespace
}  // namespace plovan
