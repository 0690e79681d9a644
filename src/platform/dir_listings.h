#pragma once
// The entries of host directories, read once and kept, so that resolving a
// name's case does not read its directory again for every file. The owner
// reports every entry it creates, renames or removes; a name that is not in
// a kept listing is believed absent only while the directory's modification
// time is still the one seen, so a file another program put there is found.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace plovan {

class DirListings {
 public:
  /// As match_name (dos_path.h): the entry of |dir| equal to |name| regardless
  /// of case (|name| itself when present), or |name| when none is.
  std::string match(const std::string& dir, const std::string& name, bool* dir_exists);
  /// Entry |name| of |dir| now exists (it may have before).
  void added(const std::string& dir, const std::string& name);
  /// Entry |name| of |dir| is gone.
  void removed(const std::string& dir, const std::string& name);
  /// Moves on whenever a listing changes or a match was not answered from
  /// the listings alone: while it stands, the same names match alike.
  std::uint64_t version() const { return version_; }

 private:
  struct Listing {
    std::unordered_set<std::string> exact;
    // Upper case -> the entries of that name in any case, in byte order.
    std::unordered_map<std::string, std::vector<std::string>> folded;
    std::int64_t mtime_ns = 0;
    std::uint64_t inode = 0;
  };
  static bool read(const std::string& dir, Listing& out);
  static bool same_as_disk(const std::string& dir, const Listing& l);
  static void restat(const std::string& dir, Listing& l);
  std::unordered_map<std::string, Listing> listings_;
  std::uint64_t version_ = 0;
};

}  // namespace plovan
