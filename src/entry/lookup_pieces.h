#pragma once
// The lookup file as the search sees it: pieces of up to 10,000 bytes, each
// cut after its last LF, then the last text; and an index of one pass over
// the file that lets a search read only the pieces that can hold its key.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace plovan {

/// One text to search, upper-cased: a piece, or the last text (trimmed at
/// its end and given a CR LF). |blank| when it held nothing but control
/// characters, which fails the lookup.
struct LookupPiece {
  std::string_view text;
  std::int64_t next = 0;  // where the next piece begins
  bool last = false;
  bool blank = false;
};

/// Reads the piece that begins at byte |pos| of |file| (|length| bytes long)
/// into |buffer|, which the text points into.
LookupPiece read_lookup_piece(File& file, std::int64_t length, std::int64_t pos, std::string& buffer);

/// The first |key| anywhere in |text|, or npos.
std::size_t find_key(std::string_view text, std::string_view key);

/// The route after the word in which the key was found at |at| of |text|.
std::string route_at(std::string_view text, std::size_t at);

/// Searches |file| piece by piece for |key| (upper case): the route found,
/// or nothing. Raises Failure for a piece of nothing but control characters
/// met before the key.
std::optional<std::string> search_lookup_file(File& file, const std::string& key);

/// The pieces of one lookup file met so far and, per group of pieces, the
/// runs of four bytes they hold. search() gives what search_lookup_file
/// gives for the same file: it reads, of the pieces already met, only those
/// that can hold the key, and goes on from there as search_lookup_file does,
/// stopping at the first piece that holds the key. |file| opens the lookup
/// file, asked only when a piece must be read from it.
class LookupIndex {
 public:
  /// Starts afresh for a file of |length| bytes.
  void reset(std::int64_t length);
  std::optional<std::string> search(const std::function<File&()>& file, const std::string& key);

 private:
  static constexpr int kHashBits = 17;
  // A lookup file up to this size is read once for the job's lookups; the
  // pieces of a longer one after it are read again where a key may lie.
  static constexpr std::size_t kKeptBytes = std::size_t{4} << 20;
  static std::uint32_t hash(std::string_view four);
  static std::uint32_t hash_of(std::uint32_t four) { return (four * 2654435761u) >> (32 - kHashBits); }
  std::uint64_t bit_of(std::size_t piece) const;
  void add(std::int64_t pos, std::string_view text);
  // The first |key| in kept piece |n|, searched only in the blocks whose
  // runs of four bytes can hold it.
  std::size_t find_in_kept(std::size_t n, std::string_view key) const;
  // The bit of a run of four bytes (its hash |h|) in a block's filter.
  static std::size_t block_bit(std::uint32_t four) { return (four * 2246822519u) >> (32 - kBlockBitsLog); }

  // Each kept piece in blocks of kBlock bytes, each block with a filter of
  // the runs of four bytes that begin in it: a search reads a few blocks of
  // a piece, not the whole of it.
  static constexpr std::size_t kBlock = 256;
  static constexpr int kBlockBitsLog = 11;
  static constexpr std::size_t kBlockWords = (std::size_t{1} << kBlockBitsLog) / 64;
  std::vector<std::uint64_t> block_bits_;  // kBlockWords a block, the kept pieces' blocks in order
  std::vector<std::size_t> first_block_;   // of each kept piece

  std::int64_t length_ = 0;
  std::vector<std::int64_t> starts_;  // the pieces met, in file order
  std::int64_t next_ = 0;             // where the first piece not met begins
  bool ended_ = false;                // the last text has been met
  bool blank_ = false;                // the piece at next_ fails the lookup
  std::size_t group_size_ = 1;
  std::string buffer_;                 // the pieces are read into it, made once for the job's lookups
  std::vector<std::string> texts_;     // the first pieces' texts as read, while they fit in kKeptBytes
  std::size_t kept_ = 0;               // their bytes
  std::vector<std::uint64_t> groups_;  // by hash: the groups of pieces holding it
};

}  // namespace plovan
