#include "entry/lookup_pieces.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace plovan {
namespace {

// The search finds the first place of a key as a plain search does: keys
// of 1 to 20 bytes taken from every place of texts of 1 to 70 bytes, and
// each with its last byte changed, over so few letters that a key's first
// and last bytes stand at many places. Each text is the start of a longer
// one, which the search must not look into.
TEST(LookupSearch, FindsTheFirstPlaceOfAKeyAsAPlainSearchDoes) {
  std::uint32_t seed = 4711;
  for (std::size_t size = 1; size <= 70; ++size) {
    std::string longer;
    for (std::size_t i = 0; i < size + 20; ++i) {
      seed = seed * 1103515245u + 12345u;
      longer += "KAB "[(seed >> 16) % 4];
    }
    const std::string_view text(longer.data(), size);
    EXPECT_EQ(find_key(text, longer.substr(0, size + 1)), std::string_view::npos) << text;
    for (std::size_t at = 0; at < size + 20; ++at) {
      for (std::size_t n = 1; n <= 20 && at + n <= size + 20; ++n) {
        std::string key = longer.substr(at, n);
        EXPECT_EQ(find_key(text, key), text.find(key)) << text << " / " << key;
        key.back() = key.back() == 'A' ? 'B' : 'A';
        EXPECT_EQ(find_key(text, key), text.find(key)) << text << " / " << key;
      }
    }
  }
}

// The index of the kept pieces answers every key as the search of the file
// does: keys that begin anywhere in a piece, across the blocks its filters
// cover, too short for a run of four bytes, or on no line.
TEST(LookupIndexOfKeptPieces, FindsWhatTheSearchOfTheFileFinds) {
  // 25,000 bytes of lines of letters and digits drawn at random (a fixed
  // seed), so that a block's filter seldom holds another block's runs.
  std::string text;
  std::uint32_t seed = 4711;
  auto draw = [&](int n) {
    std::string out;
    for (int i = 0; i < n; ++i) {
      seed = seed * 1103515245u + 12345u;
      out += "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"[(seed >> 16) % 36];
    }
    return out;
  };
  while (text.size() < 25000) text += draw(6) + "  .#" + draw(3) + "." + draw(2) + ".USA.NA\r\n";
  std::vector<std::string> keys = {"N0NE", "K0", "XYZ", ".NA", std::string(300, 'K')};
  for (std::size_t at = 0; at + 8 < text.size(); at += 3) {
    for (std::size_t n : {4, 5, 7}) {
      std::string key = text.substr(at, n);
      if (key.find_first_of(" \r\n") == std::string::npos) keys.push_back(key);
    }
  }
  LookupIndex index;
  index.reset(static_cast<std::int64_t>(text.size()));
  std::unique_ptr<File> file = text_file(text);
  auto opened = [&]() -> File& { return *file; };
  for (const std::string& key : keys) {
    std::unique_ptr<File> whole = text_file(text);
    EXPECT_EQ(index.search(opened, key), search_lookup_file(*whole, key)) << key;
  }
}

}  // namespace
}  // namespace plovan
