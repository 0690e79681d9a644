#include "platform/file_watch.h"

#include <fcntl.h>
#include <linux/magic.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace plovan {

namespace {

// The program's second global beside the stop signal's note, for the same
// reason: SIGIO's handler can reach nothing else. It counts, so that each
// watch sees a signal that another has already looked at.
std::atomic<std::uint32_t> g_watch_signals{0};
static_assert(std::atomic<std::uint32_t>::is_always_lock_free);

void count_watch_signal(int /*signal_number*/) { g_watch_signals.fetch_add(1, std::memory_order_relaxed); }

// SIGIO counted by count_watch_signal, restarting the calls it interrupts;
// false when another handler has it or it is blocked (a mask inherited
// across exec): it would never be counted. Nothing else in the program
// takes SIGIO.
bool count_sigio() {
  sigset_t blocked;
  if (::sigprocmask(SIG_BLOCK, nullptr, &blocked) != 0 || sigismember(&blocked, SIGIO) != 0) return false;
  struct sigaction old {};
  if (::sigaction(SIGIO, nullptr, &old) != 0) return false;
  if ((old.sa_flags & SA_SIGINFO) == 0 && old.sa_handler == count_watch_signal) return true;
  if ((old.sa_flags & SA_SIGINFO) != 0 || (old.sa_handler != SIG_DFL && old.sa_handler != SIG_IGN))
    return false;
  struct sigaction action {};
  action.sa_handler = count_watch_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  return ::sigaction(SIGIO, &action, nullptr) == 0;
}

// File systems whose every change is made by this kernel, which reports it.
// An overlay counts: its layers may not be changed beneath it while mounted.
bool changes_pass_through_here(const std::string& path) {
  struct statfs fs {};
  if (::statfs(path.c_str(), &fs) != 0) return false;
  switch (static_cast<std::uint32_t>(fs.f_type)) {
    case EXT4_SUPER_MAGIC:  // ext2 and ext3 too
    case XFS_SUPER_MAGIC:
    case BTRFS_SUPER_MAGIC:
    case TMPFS_MAGIC:
    case RAMFS_MAGIC:
    case F2FS_SUPER_MAGIC:
    case NILFS_SUPER_MAGIC:
    case REISERFS_SUPER_MAGIC:
    case MSDOS_SUPER_MAGIC:  // FAT, as a DOS board's disk may be
    case EXFAT_SUPER_MAGIC:
    case OVERLAYFS_SUPER_MAGIC:
      return true;
    default:
      return false;
  }
}

// What changes the file itself: written or cut, touched or its links
// changed (replaced by rename, removed), moved.
constexpr std::uint32_t kFileEvents = IN_MODIFY | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF | IN_DONT_FOLLOW;
// A directory on the way moved elsewhere or removed; a link there is no
// directory, and is refused.
constexpr std::uint32_t kWayEvents = IN_MOVE_SELF | IN_DELETE_SELF | IN_ONLYDIR | IN_DONT_FOLLOW;

}  // namespace

StampWatch::StampWatch() : signals_now_(&g_watch_signals) {}

bool StampWatch::watch(const std::string& path) {
  // A name with "." or ".." on its way would need more than its
  // directories watched; it is stamped by a stat each time.
  std::size_t from = 0;
  while (from <= path.size()) {
    std::size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    std::string_view part(path.data() + from, to - from);
    if (part == "." || part == "..") return false;
    from = to + 1;
  }
  if (path.empty() || path.back() == '/') return false;
  if (!changes_pass_through_here(path) || !count_sigio()) return false;
  fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd_ < 0) return false;
  // The signal is asked for before the first watch, and its count taken
  // then: an event from then on is seen by the next stamp.
  if (::fcntl(fd_, F_SETOWN, ::getpid()) != 0 || ::fcntl(fd_, F_SETFL, O_NONBLOCK | O_ASYNC) != 0) {
    stop();
    return false;
  }
  signals_ = g_watch_signals.load(std::memory_order_relaxed);
  // Every directory on the way but the root and the working directory
  // (which never move under a name), then the file.
  for (std::size_t next = path.find('/', 1); next != std::string::npos; next = path.find('/', next + 1)) {
    if (::inotify_add_watch(fd_, path.substr(0, next).c_str(), kWayEvents) < 0) {
      stop();
      return false;
    }
  }
  if (::inotify_add_watch(fd_, path.c_str(), kFileEvents) < 0) {
    stop();
    return false;
  }
  return true;
}

void StampWatch::stop() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  kept_.reset();
}

bool StampWatch::quiet() {
  std::uint32_t now = g_watch_signals.load(std::memory_order_relaxed);
  if (now == signals_) return true;
  // A signal came, for this watch or another: this one is quiet while its
  // descriptor holds no event. It is read to its end, since inotify raises
  // no more signals once its queue is full.
  bool events = false;
  alignas(inotify_event) char buffer[4096];
  for (;;) {
    ssize_t got = ::read(fd_, buffer, sizeof buffer);
    if (got > 0) {
      events = true;
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      if (got < 0 && errno != EAGAIN) events = true;  // unknown: as changed
      break;
    }
  }
  if (events) {
    ++changes_;
    stop();
    return false;
  }
  signals_ = now;
  return true;
}

std::optional<FileStamp> StampWatch::of(const std::string& path) {
  const bool again = path == path_;  // stamped last, and there then
  if (again) {
    if (std::optional<FileStamp> stamp = kept()) return stamp;
  }
  stop();
  if (!again) refused_ = false;
  // Watched before it is looked at: a change after the look is reported.
  bool watched = again && !refused_ && watch(path);
  if (again && !watched) refused_ = true;
  struct stat st {};
  // A watched name must be the file itself, not a link to one elsewhere.
  int rc = watched ? ::lstat(path.c_str(), &st) : ::stat(path.c_str(), &st);
  if (watched && rc == 0 && S_ISLNK(st.st_mode)) {
    stop();
    watched = false;
    refused_ = true;
    rc = ::stat(path.c_str(), &st);
  }
  if (rc != 0 || !S_ISREG(st.st_mode)) {
    stop();
    path_.clear();
    return std::nullopt;
  }
  path_ = path;
  FileStamp stamp{st.st_ino, st.st_size,
                  static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, changes_};
  if (watched) kept_ = stamp;
  return stamp;
}

bool watchable_file_system(const std::string& path) { return changes_pass_through_here(path); }

}  // namespace plovan
