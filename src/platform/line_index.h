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
  // A line's start, by the hash of its first word; the word itself is read
  // from the text, so the index holds no copy of it.
  struct Slot {
    std::uint32_t hash = 0;
    std::size_t start = std::string::npos;  // npos: empty
  };
  // Takes the whole lines from indexed_to_ on into the index.
  void extend(const std::string& text);
  // |word| (its hash |h|) of the line at |start| of |text|, unless a line
  // before it has it.
  void add(const std::string& text, std::string_view word, std::size_t start, std::uint32_t h);
  // More slots, room for |words| at least.
  void grow(std::size_t words);
  // Where a slot's line starts now, after the moves not yet made.
  std::size_t start_of(const Slot& s) const;
  // Makes the moves not yet made in every slot.
  void move_all();
  // A line replaced by one of another length moves the lines after it; the
  // slots learn of it a few moves at a time, not at every replacement.
  struct Move {
    std::size_t after;  // the lines starting after this byte ...
    std::ptrdiff_t by;  // ... move by this many bytes
  };
  static constexpr std::size_t kMovesHeld = 16;
  std::vector<Move> moves_;  // in the order they were made

  std::vector<Slot> slots_;     // open addressing, a power of two of them: word -> its first line's start
  std::size_t used_ = 0;        // slots taken
  std::size_t indexed_to_ = 0;  // the start of the first line not in the index
};

}  // namespace plovan
