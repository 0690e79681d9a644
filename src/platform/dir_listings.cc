/*
 * Finds which entry of a host directory a name means from listings kept in memory, going to the
 * disk when the directory or the name is not in them. match reads a directory at its first use;
 * added and removed edit a kept listing and stamp it again, so that the owner's own changes do not
 * force a new read. Each report, and each match that needed the disk, moves version_ on.
 */
#include "platform/dir_listings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>

#include "platform/text.h"

namespace plovan {

namespace {

const char* host_dir(const std::string& dir) { return dir.empty() ? "." : dir.c_str(); }

bool stat_dir(const std::string& dir, std::int64_t* mtime_ns, std::uint64_t* inode) {
  struct stat st;
  if (::stat(host_dir(dir), &st) != 0) return false;
  *mtime_ns = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  *inode = st.st_ino;
  return true;
}

}  // namespace

bool DirListings::read(const std::string& dir, Listing& out) {
  out = Listing();
  // Stamped before reading, so that a change during the read is seen later.
  if (!stat_dir(dir, &out.mtime_ns, &out.inode)) return false;
  DIR* d = ::opendir(host_dir(dir));
  if (d == nullptr) return false;
  while (struct dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    // "0k.Wp" and "0K.wP" both go under "0K.WP". This copies the name, so it must come before the
    // move below.
    out.folded[upper_cased(name)].push_back(name);
    out.exact.insert(std::move(name));
  }
  ::closedir(d);
  // The order the directory lists its entries in never decides a match.
  for (auto& [folded, names] : out.folded) std::sort(names.begin(), names.end());
  return true;
}

// The inode is compared as well as the time, since another directory may by now stand at the same
// path.
bool DirListings::same_as_disk(const std::string& dir, const Listing& l) {
  std::int64_t mtime_ns = 0;
  std::uint64_t inode = 0;
  return stat_dir(dir, &mtime_ns, &inode) && mtime_ns == l.mtime_ns && inode == l.inode;
}

void DirListings::restat(const std::string& dir, Listing& l) {
  if (!stat_dir(dir, &l.mtime_ns, &l.inode)) l.mtime_ns = -1;  // read again next time
}

std::string DirListings::match(const std::string& dir, const std::string& name, bool* dir_exists) {
  auto it = listings_.find(dir);
  bool fresh = false;
  if (it == listings_.end()) {
    ++version_;
    Listing l;
    if (!read(dir, l)) {
      *dir_exists = false;  // a missing directory is not kept: it may appear
      return name;
    }
    it = listings_.emplace(dir, std::move(l)).first;
    fresh = true;
  }
  *dir_exists = true;
  // Two passes at most. For a file another program has just made, the first pass misses, the
  // stamps differ and the directory is read again; the second pass then finds it, or returns the
  // name as given because fresh is set.
  for (;;) {
    Listing& l = it->second;
    if (l.exact.count(name) > 0) return name;
    auto f = l.folded.find(upper_cased(name));
    if (f != l.folded.end()) return f->second.front();
    ++version_;  // a name not listed: the disk decides
    if (fresh || same_as_disk(dir, l)) return name;
    if (!read(dir, l)) {
      listings_.erase(it);
      *dir_exists = false;
      return name;
    }
    fresh = true;
  }
}

void DirListings::added(const std::string& dir, const std::string& name) {
  ++version_;
  auto it = listings_.find(dir);
  if (it == listings_.end()) return;
  Listing& l = it->second;
  if (!l.exact.insert(name).second) return;  // known already: nothing changed
  std::vector<std::string>& names = l.folded[upper_cased(name)];
  // Inserted at its sorted place, because match takes the front as the first in byte order.
  names.insert(std::lower_bound(names.begin(), names.end(), name), name);
  restat(dir, l);
}

void DirListings::removed(const std::string& dir, const std::string& name) {
  ++version_;
  auto it = listings_.find(dir);
  if (it == listings_.end()) return;
  Listing& l = it->second;
  if (l.exact.erase(name) == 0) return;
  auto f = l.folded.find(upper_cased(name));
  if (f != l.folded.end()) {
    std::vector<std::string>& names = f->second;
    auto at = std::find(names.begin(), names.end(), name);
    if (at != names.end()) names.erase(at);
    // An empty list must not stay: match calls front() on whatever list it finds.
    if (names.empty()) l.folded.erase(f);
  }
  restat(dir, l);
}

}  // namespace plovan
