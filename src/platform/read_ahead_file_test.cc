/*
 * Checks that reading through the block buffer gives the bytes of the file beneath while asking it
 * far less often. An in-memory file system supplies the content and counts the reads.
 */
#include "platform/read_ahead_file.h"

#include <gtest/gtest.h>

#include "testing/memory_file_system.h"

namespace plovan {
namespace {

TEST(ReadAheadFile, AnswersEveryReadAsTheFileItselfWouldWithFewReads) {
  MemoryFileSystem fs;
  std::string content;
  for (int i = 0; i < 200000; ++i) content += static_cast<char>('a' + i % 26);
  fs.put("USER.ZQ", content);
  ReadAheadFile file(fs.open("USER.ZQ", OpenMode::kRead));
  // The block is fetched anew at 0, 65500, 10, 199990, 0 and 199999, six times in all. Reads at
  // 200000 and 250000 are answered from the short block at 199990.
  struct Read {
    std::int64_t pos;
    std::size_t n;
  } reads[] = {{0, 96},      {96, 96},     {65500, 96},  {65536, 96}, {10, 5},
               {199990, 96}, {200000, 96}, {250000, 10}, {0, 100000}, {199999, 1}};
  for (const Read& r : reads) {
    std::string got(r.n, '\0');
    got.resize(file.read_at(r.pos, got.data(), r.n));
    // substr throws when it starts past the end, so 250000 is clamped to 200000 and yields an
    // empty string.
    std::size_t from = std::min<std::size_t>(static_cast<std::size_t>(r.pos), content.size());
    EXPECT_EQ(got, content.substr(from, r.n)) << r.pos << " " << r.n;
  }
  EXPECT_LT(fs.count(MemoryFileSystem::Op::kRead), 10);
}

TEST(ReadAheadFile, ReadsRecordByRecordToTheEndInAFewBlocks) {
  MemoryFileSystem fs;
  fs.put("USER.ZQ", std::string(96 * 3000 + 50, 'r'));
  ReadAheadFile file(fs.open("USER.ZQ", OpenMode::kRead));
  std::size_t total = 0;
  for (std::int64_t pos = 0;; pos += 96) {
    char record[96];
    std::size_t got = file.read_at(pos, record, sizeof record);
    total += got;
    // Record 3000 has only 50 bytes, which ends the loop. A block serves 682 whole records, so
    // five fetches suffice.
    if (got < sizeof record) break;
  }
  EXPECT_EQ(total, 96u * 3000 + 50);
  EXPECT_LE(fs.count(MemoryFileSystem::Op::kRead), 6);
}

}  // namespace
}  // namespace plovan
