// What a job shows of the WP files it holds in memory: the filing report
// names the WP file as this entry's callsign gives it, a merge of the WP
// directory itself reads each candidate as the job holds it, and an empty
// WP file is never full. Each case is a plovan-wp command on a small station.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

struct HeldCase {
  const char* what;
  std::string parms;                         // after ";ZQWPAG_DIR = WP\"
  std::map<std::string, std::string> files;  // besides PARMS.ZQ
  std::vector<std::string> command;
  std::vector<std::string> lines;  // that standard output holds, in this order
  std::string last_line;           // the summary, or "" for none asked
  std::map<std::string, std::string> after;
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.what; }

const std::string kK1xyc = "C~K1XYC Q~N0XYZ.#ABC.DE.USA.NA O~900101 \r\n";
const std::string kW1abc = "C~w1abc Q~W1HUB.#NEB.MA.USA.NA O~900101 \r\n";
const std::string kK1xycNew = "C~K1XYC Q~N0XYZ.#ABC.DE.USA.NA O~920101 \r\n";
const std::string kW1abcNew = "C~w1abc Q~W1HUB.#NEB.MA.USA.NA O~920101 \r\n";
const std::string kW2al = "C~W2AL Q~W1HUB.#ON.CAN.NOAM O~920315 \r\n";

const HeldCase kCases[] = {
    {"the report names the file by this entry's callsign, not as the job first spelled it",
     "",
     {{"WP\\0C.WP", kK1xyc + kW1abc}, {"SRC\\0C.WP", kK1xycNew + kW1abcNew}},
     {"run", "W", "SRC\\"},
     {"Filed in < WP\\0C.WP > Filesize is < 84  > Run count < 1 >",
      "Filed in < WP\\0c.WP > Filesize is < 84  > Run count < 2 >"},
     "plovan-wp: run W SRC\\: 0 added, 2 replaced, 0 unchanged, 0 rejected",
     {{"WP\\0C.WP", kK1xycNew + kW1abcNew}}},
    {"a merge of the WP directory reads a file the job made as the job holds it",
     "",
     {{"WP\\9C.WP", kW2al}},
     {"run", "W", "WP\\"},
     {"Checking C~W2AL", "Filed in < WP\\0L.WP > Filesize is < 39  > Run count < 1 >", "Checking C~W2AL"},
     "plovan-wp: run W WP\\: 1 added, 0 replaced, 1 unchanged, 0 rejected",
     {{"WP\\9C.WP", kW2al}, {"WP\\0L.WP", kW2al}}},
    {"a merge of the WP directory named another way reads the held files too",
     "",
     {{"WP\\9C.WP", kW2al}},
     {"run", "W", "wp/"},
     {"Checking C~W2AL", "Filed in < WP\\0L.WP > Filesize is < 39  > Run count < 1 >", "Checking C~W2AL"},
     "plovan-wp: run W wp/: 1 added, 0 replaced, 1 unchanged, 0 rejected",
     {{"WP\\0L.WP", kW2al}}},
    {"a merge of another directory reads its files from the disk",
     "",
     {{"SRC\\9C.WP", kW2al}},
     {"run", "W", "SRC\\"},
     {"Checking C~W2AL", "Filed in < WP\\0L.WP > Filesize is < 39  > Run count < 1 >"},
     "plovan-wp: run W SRC\\: 1 added, 0 replaced, 0 unchanged, 0 rejected",
     {{"WP\\0L.WP", kW2al}}},
    {"an empty WP file takes its first entry under a negative WP_FILE_SIZE",
     ";WP_FILE_SIZE = -10\r\n",
     {{"WP\\0L.WP", "\r\n"}, {"SRC\\0L.WP", kW2al}},
     {"run", "W", "SRC\\"},
     {"Filed in < WP\\0L.WP > Filesize is < 39  > Run count < 1 >"},
     "plovan-wp: run W SRC\\: 1 added, 0 replaced, 0 unchanged, 0 rejected",
     {{"WP\\0L.WP", kW2al}}},
    {"check finds no empty WP file over a negative WP_FILE_SIZE",
     ";WP_FILE_SIZE = -10\r\n",
     {{"WP\\0L.WP", ""}, {"WP\\0A.WP", ""}},
     {"check"},
     {},
     "",
     {{"WP\\0L.WP", ""}}},
};

class HeldCopies : public ::testing::TestWithParam<HeldCase> {};

TEST_P(HeldCopies, AreWhatTheJobShowsAndFiles) {
  const HeldCase& c = GetParam();
  MemoryFileSystem fs;
  fs.add_directory("WP");
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n" + c.parms);
  for (const auto& [name, content] : c.files) fs.put(name, content);
  testing::WpResult r = run_wp(fs, c.command);
  EXPECT_EQ(r.status, 0) << r.out << r.err;
  std::vector<std::string> out = r.lines();
  auto from = out.begin();
  for (const std::string& line : c.lines) {
    from = std::find(from, out.end(), line);
    ASSERT_NE(from, out.end()) << "no line \"" << line << "\" in order in:\n" << r.out;
    ++from;
  }
  if (!c.last_line.empty()) {
    ASSERT_FALSE(out.empty());
    EXPECT_EQ(out.back(), c.last_line);
  }
  for (const auto& [name, content] : c.after) EXPECT_EQ(fs.content(name), content) << name;
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldCopies, ::testing::ValuesIn(kCases));

}  // namespace
}  // namespace plovan
