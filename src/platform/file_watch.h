#pragma once
// The stamp of one host file, answered without a system call while the
// kernel says nothing changed it: an inotify watch of the file and of each
// directory on its way, whose events raise SIGIO, whose handler only counts
// them. Only where every change of the file passes through this kernel (a
// local file system such as ext4, xfs, btrfs or tmpfs; a network one does
// not report what other machines change) and no symbolic link lies on the
// way; elsewhere, or when any of it fails, every stamp is a stat, as it is
// for the first stamp of a file.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>

#include "platform/file_system.h"

namespace plovan {

class StampWatch {
 public:
  StampWatch();
  ~StampWatch() { stop(); }
  StampWatch(const StampWatch&) = delete;
  StampWatch& operator=(const StampWatch&) = delete;

  /// The present state of host file |path| (relative names are taken from
  /// the working directory, which stays for the life of the file system),
  /// or nothing when it is not a regular file there. From its second stamp
  /// in a row on, the file is watched and its stamp kept: a change of it
  /// (written, cut, touched, replaced by rename, moved, removed) or of a
  /// directory on its way (moved) makes the next stamp a stat again, and a
  /// stamp new even when the stat gives what it gave before (a rewrite of
  /// the same size within one tick of the clock).
  std::optional<FileStamp> of(const std::string& path);

  /// The stamp kept for the path last stamped, while nothing changed it;
  /// nothing when it is not watched or may have changed.
  std::optional<FileStamp> kept() {
    if (fd_ >= 0 && signals_now_->load(std::memory_order_relaxed) == signals_) return kept_;
    return fd_ >= 0 && quiet() ? kept_ : std::nullopt;
  }

  /// True while the path last stamped is watched.
  bool watching() const { return fd_ >= 0; }

 private:
  // Starts watching |path| afresh; false when it cannot be watched.
  bool watch(const std::string& path);
  void stop();
  // True when no event came for the watch since it was last quiet.
  bool quiet();

  const std::atomic<std::uint32_t>* signals_now_;  // SIGIO's count
  int fd_ = -1;                                    // the inotify descriptor, or none
  std::uint32_t signals_ = 0;                      // SIGIO's count when the watch was last quiet
  std::string path_;                               // the path last stamped, when it was there
  bool refused_ = false;                           // it cannot be watched
  std::optional<FileStamp> kept_;
  std::uint64_t changes_ = 0;  // events seen: each makes the stamps after it new
};

/// True when every change of host file |path| is made by this kernel, as on
/// a local file system, so that a watch of it hears of each.
bool watchable_file_system(const std::string& path);

}  // namespace plovan
