#include "exchange/message_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "testing/memory_file_system.h"

namespace plovan::wp {
namespace {

struct Read {
  std::string line;
  bool too_long;
  bool operator==(const Read&) const = default;
};

// The lines of |bytes|, read into strings; read as views, each taken before
// the next is read, they must be the same.
std::vector<Read> read_all(const std::string& bytes) {
  MemoryFileSystem fs;
  fs.put("MSG.TXT", bytes);
  MessageLines reader(fs.open("MSG.TXT", OpenMode::kRead));
  std::vector<Read> out;
  Read r;
  while (reader.next(r.line, r.too_long)) out.push_back(r);
  MessageLines viewer(fs.open("MSG.TXT", OpenMode::kRead));
  std::vector<Read> seen;
  std::string_view view;
  while (viewer.next(view, r.too_long)) seen.push_back({std::string(view), r.too_long});
  EXPECT_EQ(seen, out) << "read as views";
  return out;
}

TEST(MessageLines, EndsLinesAtLfOrCrLfAndReadsALastLineWithoutItsEnd) {
  EXPECT_EQ(read_all("one\r\ntwo\nthree"),
            (std::vector<Read>{{"one", false}, {"two", false}, {"three", false}}));
  EXPECT_EQ(read_all("a\r\n\r\n\nb\r\n"),
            (std::vector<Read>{{"a", false}, {"", false}, {"", false}, {"b", false}}));
  EXPECT_EQ(read_all("a lone\rCR stays\n"), (std::vector<Read>{{"a lone\rCR stays", false}}));
  EXPECT_TRUE(read_all("").empty());
}

TEST(MessageLines, Takes255BytesAndPassesOverLongerLinesWhole) {
  std::string max(255, 'x');
  std::vector<Read> got = read_all(max + "\r\n" + max + "y\r\n" + std::string(200000, 'z') + "\nlast\n");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (Read{max, false}));
  EXPECT_TRUE(got[1].too_long);
  EXPECT_TRUE(got[2].too_long);
  EXPECT_LE(got[2].line.size(), 256u);  // a long line is not held
  EXPECT_EQ(got[3], (Read{"last", false}));
}

TEST(MessageLines, ReadsLinesAcrossTheBlocksWhole) {
  // Lines of every length from 0 to 99, so that the 64 KB block ends fall
  // in every place of a line, a CR LF's two bytes split among them.
  std::string bytes;
  std::vector<Read> want;
  for (int i = 0; bytes.size() < 300000; ++i) {
    std::string line(static_cast<std::size_t>(i % 100), static_cast<char>('a' + i % 26));
    bytes += line + (i % 3 == 0 ? "\n" : "\r\n");
    want.push_back({line, false});
  }
  EXPECT_EQ(read_all(bytes), want);

  // A CR as the last byte of the first block, its LF the first of the next.
  std::string split;
  for (int i = 0; i < 655; ++i) split += std::string(98, 'x') + "\r\n";
  split += std::string(35, 'y') + "\r\nnext\r\n";
  ASSERT_EQ(split[65535], '\r');
  std::vector<Read> got = read_all(split);
  ASSERT_EQ(got.size(), 657u);
  EXPECT_EQ(got[655], (Read{std::string(35, 'y'), false}));
  EXPECT_EQ(got[656], (Read{"next", false}));
}

}  // namespace
}  // namespace plovan::wp
