#pragma once
// The lines of a held text by their first word, so that a job looks up a
// callsign's line in a WP file without searching the whole file for it
// every entry.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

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
  // A line by the hash of its first word; the word itself is read from the
  // text, so the index holds no copy of it. A slot is 0 when empty, else the
  // hash's bits above the table's mask with the line's number in starts_
  // plus one below them: fewer than three lines a slot fit there, and the
  // table of a WP file is a page or two.
  using Slot = std::uint32_t;
  // A text from this length on is searched, not indexed: its starts would
  // not fit in 32 bits.
  static constexpr std::size_t kMostIndexed = std::size_t{1} << 31;
  // Takes the whole lines from indexed_to_ on into the index.
  void extend(const std::string& text);
  // |word| (its hash |h|) of the line at |start| of |text|, unless a line
  // before it has it.
  inline void add(const std::string& text, std::string_view word, std::size_t start, std::uint32_t h);
  // More slots, room for |words| at least; the hashes of the lines in the
  // index are read again from |text|.
  void grow(const std::string& text, std::size_t words);

  // The starts of the lines in the index, in the order of the text: a line
  // replaced by one of another length moves those after it, found by a
  // binary search.
  std::vector<std::uint32_t> starts_;
  std::vector<Slot> slots_;     // open addressing, a power of two of them: word -> its first line
  Slot mask_ = 0;               // the number of slots less one
  std::size_t most_lines_ = 0;  // the lines the slots take before they grow: three in four
  std::size_t indexed_to_ = 0;  // the start of the first line not in the index
};

}  // namespace plovan
