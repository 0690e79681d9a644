// plovan-wp stats on an empty, a half-full and an over-full WP file.

#include <gtest/gtest.h>

#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

const char* const kHeading =
    "FILE      ENTRIES  BYTES  PERCENT  FULL        WITHOUT_HIER_ADDRESS  OLDEST  NEWEST  NEARLY_FULL";
// The entry line takes 30 bytes and the filler 182 with its line end, 212 in all, which is 106
// percent of 200. The bar stops at ten cells.
const char* const kNearlyFullRow =
    "WP\\0C.WP        1    212     106%  ##########                     0  950601  950601  nearly full";

TEST(Stats, ShowsHowFullEachFileIsAndMarksTheNearlyFullOnes) {
  MemoryFileSystem fs;
  // A capacity of 200 bytes keeps the files short and the percentages easy to check by hand.
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 200\r\n");
  // An empty file still gets its row, and it counts towards the room of the total.
  fs.put("WP\\0A.WP", "");
  // 100 bytes: three entries, one without a hierarchical address, dated
  // across the century (000101 is the newest, as the filing step reads it).
  fs.put("WP\\0B.WP",
         "C~K1AB Q~K1BBS O~991231 \r\n"
         "C~K2AB Q~K2B.#X.NA O~000101 \r\n"
         "C~K3AB Q~K3B.#X.NA O~850101 N~LONGERNAMES \r\n");
  // The filler line is no entry, so it adds to the bytes but not to the entries.
  fs.put("WP\\0C.WP", "C~K1AC Q~K1B.#X.NA O~950601 \r\n" + std::string(180, 'x') + "\r\n");
  fs.put("WP\\X1.WP", "C~K1AB Q~K1BBS O~991231 \r\n");  // no name of the naming rule
  testing::WpResult r = run_wp(fs, {"stats"});
  EXPECT_EQ(r.status, 0) << r.err;
  // The total is 0 + 100 + 212 = 312 bytes of 600, or 52 percent; X1.WP is in neither the rows nor
  // the sums. Rows with empty last cells end early because trailing blanks are cut.
  EXPECT_EQ(r.lines(),
            (std::vector<std::string>{
                kHeading,
                "WP\\0A.WP        0      0       0%  ..........                     0",
                "WP\\0B.WP        3    100      50%  #####.....                     1  850101  000101",
                kNearlyFullRow,
                "total           4    312      52%  #####.....                     1  850101  000101",
            }));
}

TEST(Stats, WritesCsvAndJsonWithTheSameColumns) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 200\r\n");
  fs.put("WP\\0B.WP", "C~K2AB Q~K2B.#X.NA O~000101 \r\n");
  // The bar's column is left out, and 30 bytes of 200 give 15 without a percent sign.
  EXPECT_EQ(run_wp(fs, {"stats", "--format", "csv"}).out,
            "file,entries,bytes,percent,without_hier_address,oldest,newest,nearly_full\r\n"
            "WP\\0B.WP,1,30,15,0,000101,000101,false\r\n"
            "total,1,30,15,0,000101,000101,false\r\n");
  // Counts and the false stand bare, while dates are strings, which keeps the zeros of 000101. The
  // backslash of the file name is doubled.
  EXPECT_EQ(
      run_wp(fs, {"stats", "--format=json"}).out,
      "[\n"
      " {\"file\": \"WP\\\\0B.WP\", \"entries\": 1, \"bytes\": 30, \"percent\": 15, "
      "\"without_hier_address\": 0, "
      "\"oldest\": \"000101\", \"newest\": \"000101\", \"nearly_full\": false},\n"
      " {\"file\": \"total\", \"entries\": 1, \"bytes\": 30, \"percent\": 15, \"without_hier_address\": 0, "
      "\"oldest\": \"000101\", \"newest\": \"000101\", \"nearly_full\": false}\n"
      "]\n");
  // An unknown format is a usage error, with a status of its own.
  EXPECT_EQ(run_wp(fs, {"stats", "--format", "xml"}).status, 64);
}

}  // namespace
}  // namespace plovan
