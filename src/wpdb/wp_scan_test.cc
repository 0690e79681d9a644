#include "wpdb/wp_scan.h"

#include <gtest/gtest.h>

#include <functional>

#include "testing/test_program.h"

namespace plovan::wp {
namespace {

// check --fix rewrites a WP file from the views of its scanned lines: each
// must lie in that file's content as the scan keeps it, a short file's too.
TEST(WpScan, KeepsEachLineInsideItsOwnFilesContent) {
  plovan::testing::TestProgram t;
  t.p.ZQWPAG_DIR = "WP\\";
  t.p.WP_FILE_TYPE = "S";
  t.p.WP_FILE_SIZE = 32000;
  const char* const contents[] = {"\x1a", "C~W1AB \r\n",
                                  "C~W1AC Q~W1XYZ.#A.NA O~900101 N~A LONGER LINE \r\n"};
  std::string last = "BCDEFGHIJ";
  for (std::size_t i = 0; i < last.size(); ++i)
    t.fs.put(std::string("WP\\0") + last[i] + ".WP", contents[i % 3]);
  Scan scan = scan_wp_directory(t.p);
  ASSERT_EQ(scan.files.size(), last.size());
  for (const ScannedFile& f : scan.files) {
    std::less<const char*> before;
    for (const EntryLine& line : f.lines) {
      EXPECT_FALSE(before(line.text.data(), f.content.data())) << f.name;
      EXPECT_FALSE(before(f.content.data() + f.content.size(), line.text.data() + line.text.size()))
          << f.name;
    }
  }
}

}  // namespace
}  // namespace plovan::wp
