#pragma once
// What the lookup file answered, kept beyond HIER_CACHE's 50 slots for as
// long as the file stays the same (inode, size and modification time), so
// that a board met again is not searched for again. Nothing of it shows: a
// miss of HIER_CACHE still writes its "Looking up" line.

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "entry/lookup_pieces.h"
#include "platform/file_system.h"

namespace plovan {

struct HierMemo {
  /// Keys kept at most; then the answers start afresh.
  static constexpr std::size_t kMaxKeys = 1 << 16;

  std::optional<FileStamp> stamp;  // the lookup file the answers came from
  std::unordered_map<std::string, std::optional<std::string>> routes;  // key -> route, or none
  LookupIndex index;
};

}  // namespace plovan
