#pragma once
// The lines of a held text by their first word, so that a job looks up a
// callsign's line in a WP file without searching the whole file for it
// every entry.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

namespace plovan {

/// Where the lines of one text begin, by their first word (the bytes up to
/// and with their first blank). A line ends after its LF or after a lone CR.
/// The index follows the text it was asked about: bytes added at the end
/// need no word to it; a replacement inside must be told (replacing).
class LineIndex {
 public:
  /// The start of the first line of |text| that begins with |key|, or npos.
  /// Bytes that stand inside a line are never a line's start.
  std::size_t find(const std::string& text, std::string_view key);
  /// Bytes [|at|, |end|) of |text| are about to become |line|.
  void replacing(const std::string& text, std::size_t at, std::size_t end, std::string_view line);
  /// Forgets the text: the next find reads it anew.
  void clear();

 private:
  // Takes the whole lines from indexed_to_ on into the index.
  void extend(const std::string& text);

  std::unordered_map<std::string, std::size_t> first_;  // word: its first line's start
  std::size_t indexed_to_ = 0;                          // the start of the first line not in first_
  bool searched_ = false;                               // a text looked up once is searched, not indexed
};

}  // namespace plovan
