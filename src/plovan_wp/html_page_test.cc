// export --format html: the page's entries, their escaping, its station
// line and capacity picture; the wildcard rule its search shares with find;
// the digest its policy names its script and style by.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/sha256.h"
#include "platform/wildcard.h"
#include "testing/wp_station.h"

namespace plovan {
namespace {

using testing::run_wp;

TEST(WebPage, FindsWildcardRuleHoldsForEveryCaseOfTheTableThePageIsTestedWith) {
  std::ifstream in(std::string(PLOVAN_SOURCE_DIR) + "/tests/wp/wildcard_cases.txt");
  ASSERT_TRUE(in);
  int cases = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.starts_with('#')) continue;
    std::size_t a = line.find('\t');
    std::size_t b = line.find('\t', a + 1);
    ASSERT_NE(b, std::string::npos) << line;
    std::string pattern = line.substr(0, a);
    std::string text = line.substr(a + 1, b - a - 1);
    EXPECT_EQ(wildcard_match(pattern, text), line.substr(b + 1) == "yes") << line;
    ++cases;
  }
  EXPECT_GT(cases, 0);
}

TEST(WebPage, NamesItsScriptAndStyleBySha256) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU="},
      {"abc", "ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0="},
      // Two blocks: 56 bytes leave no room for the length in the first.
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "JI1qYdIGOLjlwCaTDD5gOaM85Flk/yFn9uzt1BnbBsE="},
  };
  for (const auto& [bytes, digest] : cases) EXPECT_EQ(sha256_base64(bytes), digest) << bytes;
}

void put_station(MemoryFileSystem& fs) {
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\n;WP_FILE_SIZE = 200\r\nZQ_SIGN = W1BBS\r\n");
  fs.put("WP\\0A.WP",
         "C~K1AA Q~W1BBS.#NEB.MA.USA.NA O~991231 N~<script>alert(1)</script> Z~\"&' L~</script><b>x \r\n");
  fs.put("WP\\0B.WP", "C~K1AB Q~K1BBS O~050101 \r\nC~K1XYZAB Q~NODIGIT O~0501 \r\n");
  fs.put("WP\\0S.WP", "C~W1BBS Q~W1BBS-2.#NEB.MA.USA.NA O~000000 \r\n" + std::string(170, 'x') + "\r\n");
}

// The entries of |page|'s data, one a line.
std::vector<std::string> rows_of(const std::string& page) {
  const std::string start = "<script id=\"entries\" type=\"application/json\">[\n";
  std::size_t at = page.find(start) + start.size();
  std::size_t end = page.find("\n]</script>", at);
  std::vector<std::string> rows;
  std::istringstream in(page.substr(at, end - at));
  for (std::string line; std::getline(in, line);) rows.push_back(line.substr(0, line.find_last_of(']') + 1));
  return rows;
}

TEST(WebPage, ShowsEveryEntryNewestFirstEscapedWithTheStationAndTheCount) {
  MemoryFileSystem fs;
  put_station(fs);
  testing::WpResult r = run_wp(fs, {"export", "--format", "html", "-o", "WP.HTML"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "plovan-wp: export WP.HTML: 4 entries\n");
  std::string page = fs.content("WP.HTML");
  // Every entry find shows, a line the merge rejects and one without a date
  // among them, newest first by the filing step's dates (000000 and no date
  // the oldest, in the order of the WP files).
  // In the data no "<" or "&" can end the element or stand for another text.
  EXPECT_EQ(rows_of(page), (std::vector<std::string>{
                               R"(["K1AB","K1BBS","050101","","",""])",
                               R"(["K1AA","W1BBS.#NEB.MA.USA.NA","991231",)"
                               R"("\u003cscript\u003ealert(1)\u003c/script\u003e","\"\u0026'",)"
                               R"("\u003c/script\u003e\u003cb\u003ex"])",
                               R"(["K1XYZAB","NODIGIT","0501","","",""])",
                               R"(["W1BBS","W1BBS-2.#NEB.MA.USA.NA","000000","","",""])",
                           }));
  // Two scripts, the data and the page's own, and one style, named by the
  // policy.
  EXPECT_EQ(page.find("<script"), page.find("<script id=\"entries\" type=\"application/json\">"));
  EXPECT_EQ(page.find("<script>"), page.rfind("<script"));
  EXPECT_EQ(page.find("<style"), page.rfind("<style"));
  EXPECT_NE(page.find("script-src 'sha256-"), std::string::npos);
  EXPECT_EQ(page.find("http://"), page.find("http://www.w3.org/2000/svg"));
  EXPECT_EQ(page.find("https://"), std::string::npos);
  EXPECT_NE(page.find("<h1>White pages of W1BBS</h1>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"address\">W1BBS-2.#NEB.MA.USA.NA</span>"), std::string::npos);
  EXPECT_NE(page.find("<span id=\"count\">4 entries</span>"), std::string::npos);
  // 0S.WP is over 85% of its 200 bytes: marked, with the way out.
  EXPECT_NE(page.find("<g class=\"file marked\"><text x=\"0\" y=\"73\">0S.WP</text>"), std::string::npos)
      << page;
  EXPECT_NE(page.find("then run plovan-wp check --fix"), std::string::npos);
}

TEST(WebPage, NamesTheBoardsAddressFromTheLookupFileWithoutAnOwnEntry) {
  MemoryFileSystem fs;
  fs.put("PARMS.ZQ", ";ZQWPAG_DIR = WP\\\r\nZQ_SIGN = K1BBS\r\nH_LOOKUP_FILE = HLOOKUP.ZQ\r\n");
  fs.put("HLOOKUP.ZQ", "W1ABC    .#NEB.MA.USA.NA\r\nK1BBS    .#WMA.MA.USA.NA\r\n");
  fs.put("WP\\0A.WP", "C~K1AA Q~K1BBS O~991231 \r\n");
  testing::WpResult r = run_wp(fs, {"export", "--format", "html"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("<span id=\"address\">K1BBS.#WMA.MA.USA.NA</span>"), std::string::npos);
  EXPECT_EQ(fs.content("HLOOKUP.ZQ"), "W1ABC    .#NEB.MA.USA.NA\r\nK1BBS    .#WMA.MA.USA.NA\r\n");
}

TEST(WebPage, TakesSinceAndOnlyHaAndNoUpdateLineOptions) {
  MemoryFileSystem fs;
  put_station(fs);
  testing::WpResult r = run_wp(fs, {"export", "--format", "html", "--since", "990101", "--only-ha"});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(rows_of(r.out).size(), 1U);
  EXPECT_EQ(run_wp(fs, {"export", "--format", "html", "--changed", "X.ST"}).status, 64);
  EXPECT_EQ(run_wp(fs, {"export", "--format", "pdf"}).status, 64);
}

// The nightly step of the manual: the page into the web server's
// directory, all or nothing, so a night that fails leaves the last page.
TEST(WebPage, ANightsPageReplacesTheLastWholeOrNotAtAll) {
  MemoryFileSystem fs;
  put_station(fs);
  fs.add_directory("WWW");
  fs.put("NIGHTLY.WP", "export --format html -o WWW/INDEX.HTM\r\n");
  testing::WpResult r = run_wp(fs, {"nightly"});
  EXPECT_EQ(r.status, 0) << r.err << r.out;
  const std::string page = fs.content("WWW\\INDEX.HTM");
  EXPECT_TRUE(page.starts_with("<!DOCTYPE html>")) << page;
  EXPECT_TRUE(page.ends_with("</html>\n"));
  // Tonight's page cannot be written whole (the disk full half way): the
  // last one stays, and nothing is left beside it.
  fs.put("WP\\0B.WP", "C~K1AB Q~K1BBS O~060101 \r\n");
  fs.fail(MemoryFileSystem::Op::kWrite, 28, 1, true);
  r = run_wp(fs, {"nightly"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("cannot write WWW/INDEX.HTM"), std::string::npos) << r.err;
  EXPECT_EQ(fs.content("WWW\\INDEX.HTM"), page);
  EXPECT_FALSE(fs.has("WWW\\INDEX.HTM.~TMP"));
}

}  // namespace
}  // namespace plovan
