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
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 200\r\n");
  fs.put("WP\\0A.WP", "");
  // 100 bytes: three entries, one without a hierarchical address, dated
  // across the century (000101 is the newest, as the filing step reads it).
  fs.put("WP\\0B.WP",
         "C~K1AB Q~K1BBS O~991231 \r\n"
         "C~K2AB Q~K2B.#X.NA O~000101 \r\n"
         "C~K3AB Q~K3B.#X.NA O~850101 N~LONGERNAMES \r\n");
  fs.put("WP\\0C.WP", "C~K1AC Q~K1B.#X.NA O~950601 \r\n" + std::string(180, 'x') + "\r\n");
  fs.put("WP\\X1.WP", "C~K1AB Q~K1BBS O~991231 \r\n");  // no name of the naming rule
  testing::WpResult r = run_wp(fs, {"stats"});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<std::string> lines = r.lines();
  ASSERT_EQ(lines.size(), 8U);
  lines.pop_back();  // the way out, below
  EXPECT_EQ(lines, (std::vector<std::string>{
                       kHeading,
                       "WP\\0A.WP        0      0       0%  ..........                     0",
                       "WP\\0B.WP        3    100      50%  #####.....                     1  850101  000101",
                       kNearlyFullRow,
                       "total           4    312      52%  #####.....                     1  850101  000101",
                       "",
                       "0C.WP 106% [####################]  212 of 200 bytes",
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

// A WP file of |bytes| bytes: entry lines of 50 bytes, the rest filler.
std::string wp_file_of(std::size_t bytes, const std::string& call) {
  std::string line =
      "C~" + call + " Q~K1BBS.#X.NA O~950601 N~" + std::string(50 - 30 - call.size(), 'N') + " \r\n";
  std::string text;
  while (text.size() + line.size() <= bytes) text += line;
  return text + std::string(bytes - text.size(), 'x');
}

TEST(Stats, EndsWithABarForEachFileOver85PercentAndTheWayOut) {
  struct Case {
    const char* type;
    const char* size;
    std::vector<std::string> tail;
  };
  const std::string small_remedy =
      "A WP file over 85% of WP_FILE_SIZE may end the next run that adds to it on \"Wpage capacity exceeded "
      "make larger filesize\". Raise ;WP_FILE_SIZE in PARMS.ZQ toward 32000 (now 1000). The way out is the "
      "MASTER format: set ;WP_FILE_TYPE = M in PARMS.ZQ (WP files 0A.WP to 9Z.WP, ten times as many), then "
      "run plovan-wp check --fix, which moves every entry line to the WP file it then belongs in.";
  const Case cases[] = {
      {"S",
       "1000",
       {"", "0C.WP  86% [#################...]  860 of 1000 bytes",
        "0D.WP  99% [###################.]  990 of 1000 bytes", small_remedy}},
      {"M",
       "1000",
       {"", "0C.WP  86% [#################...]  860 of 1000 bytes",
        "0D.WP  99% [###################.]  990 of 1000 bytes",
        "A WP file over 85% of WP_FILE_SIZE may end the next run that adds to it on \"Wpage capacity "
        "exceeded "
        "make larger filesize\". Raise ;WP_FILE_SIZE in PARMS.ZQ toward 32000 (now 1000). The MASTER format "
        "is "
        "in force already: expire what nobody has confirmed for long with plovan-wp purge --older-than DAYS "
        "(--dry-run first)."}},
      {"S", "2000", {}},  // the same files at half of it: none marked
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::string(k.type) + " " + k.size);
    MemoryFileSystem fs;
    fs.put("PARMS.ZQ", std::string(";ZQWPAG_DIR = WP\\\r\n;WP_FILE_TYPE = ") + k.type +
                           "\r\n;WP_FILE_SIZE = " + k.size + "\r\n");
    fs.put("WP\\0A.WP", wp_file_of(100, "K1AA"));
    fs.put("WP\\0B.WP", wp_file_of(850, "K1AB"));  // 85%: not over it
    fs.put("WP\\0C.WP", wp_file_of(860, "K1AC"));
    fs.put("WP\\0D.WP", wp_file_of(990, "K1AD"));
    testing::WpResult r = run_wp(fs, {"stats"});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> lines = r.lines();
    ASSERT_GE(lines.size(), 6U);
    EXPECT_EQ(std::vector<std::string>(lines.begin() + 6, lines.end()), k.tail);
    // The other forms are for scripts: no such lines.
    EXPECT_EQ(run_wp(fs, {"stats", "--format", "csv"}).lines().size(), 6U);
  }
}

TEST(Stats, DrawsThePictureIntoAFileAllOrNothingOrAloneOnStandardOutput) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 1000\r\n");
  fs.put("WP\\0C.WP", wp_file_of(860, "K1AC"));
  testing::WpResult r = run_wp(fs, {"stats", "--svg", "FULL.SVG"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.lines().front(), kHeading);
  std::string svg = fs.content("FULL.SVG");
  EXPECT_TRUE(svg.starts_with("<?xml")) << svg;
  EXPECT_NE(svg.find("0C.WP</text>"), std::string::npos);
  EXPECT_NE(svg.find("86% over 85%"), std::string::npos);
  EXPECT_EQ(run_wp(fs, {"stats", "--svg", "-"}).out, svg);
  // A picture that cannot be written is said so: no directory NO.
  r = run_wp(fs, {"stats", "--svg", "NO\\FULL.SVG"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write NO\\FULL.SVG"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace plovan
