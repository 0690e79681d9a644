#include "wpdb/wp_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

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

// A scan that keeps only the files' names finds what one for the repairs
// finds: a callsign seen in a file whose content is gone is still known,
// in short files and long, with and without a line end.
TEST(WpScan, FindsTheSameProblemsWhetherItKeepsTheFilesOrNot) {
  plovan::testing::TestProgram t;
  t.p.ZQWPAG_DIR = "WP\\";
  t.p.WP_FILE_TYPE = "S";
  t.p.WP_FILE_SIZE = 32000;
  std::string many;
  for (int i = 0; i < 300; ++i) many += "C~W" + std::to_string(i) + "AB Q~W1XYZ.#A.NA O~900101 \r\n";
  t.fs.put("WP\\0B.WP", many + "C~W1AB Q~W1XYZ.#A.NA O~900102 \r\n");
  t.fs.put("WP\\0C.WP", "C~W1AB Q~W1XYZ.#A.NA O~900103 \r\nC~W7AC\r\nC~W7AC");
  t.fs.put("WP\\0D.WP", "C~W1AC\r\nC~W250AB Q~W1XYZ.#A.NA O~900104 \r\n");
  auto problems = [&](bool for_repairs) {
    std::vector<std::string> lines;
    for (const Problem& problem : scan_wp_directory(t.p, false, for_repairs).problems)
      lines.push_back(problem.file + ":" + std::to_string(problem.line) + ": " + problem.what);
    return lines;
  };
  std::vector<std::string> kept = problems(true);
  EXPECT_EQ(problems(false), kept);
  for (const char* duplicate :
       {"WP\\0B.WP:301: C~W1AB is also on WP\\0B.WP:2", "WP\\0C.WP:1: C~W1AB is also on WP\\0B.WP:2",
        "WP\\0C.WP:3: C~W7AC is also on WP\\0C.WP:2", "WP\\0D.WP:2: C~W250AB is also on WP\\0B.WP:251"})
    EXPECT_NE(std::find(kept.begin(), kept.end(), duplicate), kept.end()) << duplicate;
}

}  // namespace
}  // namespace plovan::wp
