#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/stop_signal.h"
#include "platform/text.h"

namespace plovan {

int error_number_for_errno(int err, bool parent_exists) {
  switch (err) {
    case ENOENT:
      return parent_exists ? error::kFileNotFound : error::kPathNotFound;
    case ENOTDIR:
      return error::kPathNotFound;
    case EACCES:
    case EPERM:
    case EROFS:
      return error::kPermissionDenied;
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return error::kDiskFull;
    case EIO:
      return error::kDeviceIo;
    case EMFILE:
    case ENFILE:
      return error::kTooManyFiles;
    case EEXIST:
      return error::kFileExists;
    case ENAMETOOLONG:
    case EINVAL:
      return error::kBadFileName;
    case ENOMEM:
      return error::kOutOfMemory;
    case ENXIO:
    case ENODEV:
      return error::kDeviceUnavailable;
    case EBADF:
      return error::kBadFileMode;
    default:
      return error::kPathFileAccess;
  }
}

namespace {

// Retried while a signal cuts it short.
int sync_fd(int fd, bool data_only) {
  int rc = 0;
  do {
    rc = data_only ? ::fdatasync(fd) : ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

const char* host_dir(const std::string& dir) { return dir.empty() ? "." : dir.c_str(); }

// The directory of DOS name |name| as a failure names it.
std::string directory_named(const std::string& name) {
  std::string dir = dos_directory_part(name);
  return dir.empty() ? "." : dir;
}

// Makes the entries of host directory |dir| durable; 0 or the errno of what
// failed.
int sync_directory(const std::string& dir) {
  int fd = ::open(host_dir(dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno;
  int err = sync_fd(fd, false) == 0 ? 0 : errno;
  ::close(fd);
  return err;
}

class PosixFile : public File {
 public:
  // |length| is the size the open found; a file is held only within one
  // entry or one lookup, so only its own writes change it meanwhile.
  PosixFile(int fd, std::int64_t length, std::string name)
      : fd_(fd), length_(length), name_(std::move(name)) {}
  ~PosixFile() override { ::close(fd_); }

  std::int64_t length() override { return length_; }

  std::size_t read_at(std::int64_t pos, char* out, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      ssize_t got = ::pread(fd_, out + done, n - done, pos + static_cast<std::int64_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        fail(errno, Call::kRead);
      }
      if (got == 0) break;
      done += static_cast<std::size_t>(got);
    }
    return done;
  }

  void write_at(std::int64_t pos, std::string_view data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      ssize_t put =
          ::pwrite(fd_, data.data() + done, data.size() - done, pos + static_cast<std::int64_t>(done));
      if (put < 0) {
        if (errno == EINTR) continue;
        fail(errno, Call::kWrite);
      }
      if (put == 0) fail(ENOSPC, Call::kWrite);
      done += static_cast<std::size_t>(put);
      length_ = std::max(length_, pos + static_cast<std::int64_t>(done));
    }
  }

  void truncate(std::int64_t length) override {
    if (::ftruncate(fd_, length) != 0) fail(errno, Call::kWrite);
    length_ = length;
  }

  std::int64_t stored_length() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) fail(errno, Call::kRead);
    return static_cast<std::int64_t>(st.st_size);
  }

  void sync() override {
    if (sync_fd(fd_, true) != 0) fail(errno, Call::kSync);
  }

  void start_sync() override { ::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE); }

 private:
  // |call| on the file failed with |err|.
  [[noreturn]] void fail(int err, Call call) const {
    throw Failure{error_number_for_errno(err), name_, call};
  }

  int fd_;
  std::int64_t length_;
  std::string name_;
};

}  // namespace

PosixFileSystem::PosixFileSystem(DosPaths paths) : paths_(std::move(paths)) {}

HostPath PosixFileSystem::resolve(const std::string& name, Call call) {
  if (last_version_ == listings_.version() && last_name_ == name) return last_host_;
  try {
    std::uint64_t version = listings_.version();
    HostPath host = paths_.resolve(name, &listings_);
    if (listings_.version() == version) {
      last_name_ = name;
      last_host_ = host;
      last_version_ = version;
    }
    return host;
  } catch (Failure& f) {
    f.call = call;
    throw;
  }
}

std::unique_ptr<File> PosixFileSystem::open(const std::string& name, OpenMode mode) {
  HostPath host = resolve(name, Call::kOpen);
  // Not blocking in the open: a FIFO would wait there for a writer.
  int flags = O_CLOEXEC | O_NONBLOCK;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWriteCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::kCreateNew:
      flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
      break;
    case OpenMode::kReadWrite:
      flags |= O_RDWR;
      break;
  }
  int fd = ::open(host.path.c_str(), flags, 0666);
  if (fd < 0) throw Failure{error_number_for_errno(errno, host.parent_exists), name, Call::kOpen};
  if (mode == OpenMode::kReadWriteCreate || mode == OpenMode::kCreateNew) {
    listings_.added(host.dir, host.name);
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    throw Failure{error_number_for_errno(err), name, Call::kOpen};
  }
  // A FIFO, a device or a directory never ends or never answers as a file.
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    throw Failure{error::kPathFileAccess, name, Call::kOpen};
  }
  // A source, the lookup file and PARMS.ZQ are read as ordinary blocking
  // files once open. A WP file keeps O_NONBLOCK: on a regular file it changes
  // nothing, and taking it off would cost a call for every entry.
  if (mode == OpenMode::kRead && ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0) {
    int err = errno;
    ::close(fd);
    throw Failure{error_number_for_errno(err), name, Call::kOpen};
  }
  return std::make_unique<PosixFile>(fd, static_cast<std::int64_t>(st.st_size), name);
}

void PosixFileSystem::make_directory(const std::string& name) {
  HostPath host = resolve(name, Call::kOpen);
  if (::mkdir(host.path.c_str(), 0777) != 0) {
    int err = errno;
    struct stat st;
    if (err == EEXIST && ::stat(host.path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return;
    throw Failure{error_number_for_errno(err, host.parent_exists), name, Call::kOpen};
  }
  listings_.added(host.dir, host.name);
}

bool PosixFileSystem::exists(const std::string& name) {
  try {
    HostPath host = resolve(name, Call::kNone);
    struct stat st;
    return ::stat(host.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  } catch (const Failure&) {
    return false;
  }
}

bool PosixFileSystem::is_link(const std::string& name) {
  try {
    HostPath host = resolve(name, Call::kNone);
    struct stat st;
    return ::lstat(host.path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
  } catch (const Failure&) {
    return false;
  }
}

void PosixFileSystem::remove(const std::string& name) {
  HostPath host = resolve(name, Call::kRemove);
  if (::unlink(host.path.c_str()) != 0)
    throw Failure{error_number_for_errno(errno, host.parent_exists), name, Call::kRemove};
  listings_.removed(host.dir, host.name);
}

void PosixFileSystem::rename_replacing(const std::string& from, const std::string& to) {
  HostPath a = resolve(from, Call::kRename);
  HostPath b = resolve(to, Call::kRename);
  if (::rename(a.path.c_str(), b.path.c_str()) != 0)
    throw Failure{error_number_for_errno(errno, a.parent_exists && b.parent_exists), to, Call::kRename};
  listings_.removed(a.dir, a.name);
  listings_.added(b.dir, b.name);
}

void PosixFileSystem::sync_directory_of(const std::string& name) {
  HostPath host = resolve(name, Call::kSync);
  if (int err = sync_directory(host.dir); err != 0)
    throw Failure{error_number_for_errno(err, false), directory_named(name), Call::kSync};
}

std::optional<FileStamp> PosixFileSystem::stamp(const std::string& name) {
  // The name stamped last resolves alike while the listings stand: then its
  // watched stamp answers without a system call.
  if (stamp_version_ == listings_.version() && stamp_name_ == name) {
    if (std::optional<FileStamp> kept = stamps_.kept()) return kept;
  }
  return stamp_resolved(name);
}

std::optional<FileStamp> PosixFileSystem::stamp_resolved(const std::string& name) {
  try {
    std::uint64_t version = listings_.version();
    HostPath host = resolve(name, Call::kNone);
    std::optional<FileStamp> now = stamps_.of(host.path);
    stamp_name_ = name;
    stamp_version_ = listings_.version() == version ? version : ~std::uint64_t{0};
    return now;
  } catch (const Failure&) {
    return std::nullopt;
  }
}

std::vector<std::string> PosixFileSystem::temporaries_beside(const std::string& name) {
  HostPath host;
  try {
    host = resolve(name + "X", Call::kNone);  // as files_beside: a plain prefix names its directory
  } catch (const Failure&) {
    return {};  // a name that leads nowhere has nothing beside it
  }
  std::string dos_dir = dos_directory_part(name);
  std::vector<std::string> found;
  DIR* d = ::opendir(host_dir(host.dir));
  if (d == nullptr) return found;  // no directory, no temporaries
  while (struct dirent* e = ::readdir(d)) {
    std::string entry = e->d_name;
    if (!is_temporary_name(entry)) continue;
    bool is_dir = e->d_type == DT_DIR;
    if (e->d_type == DT_UNKNOWN) {
      struct stat st;
      std::string path = host.dir.empty() ? entry : host.dir + "/" + entry;
      is_dir = ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    if (!is_dir) found.push_back(dos_dir + entry);
  }
  ::closedir(d);
  return found;
}

namespace {

class FlockedDirectory : public DirectoryLock {
 public:
  explicit FlockedDirectory(int fd) : fd_(fd) {}
  ~FlockedDirectory() override {
    if (fd_ >= 0) ::close(fd_);  // closing the descriptor ends the lock
  }
  FlockedDirectory(const FlockedDirectory&) = delete;
  FlockedDirectory& operator=(const FlockedDirectory&) = delete;

 private:
  int fd_;
};

}  // namespace

int PosixFileSystem::directory_error(const std::string& name, bool for_writing) {
  try {
    HostPath host = resolve(name + "X", Call::kNone);  // as files_beside: a plain prefix names its directory
    const char* dir = host_dir(host.dir);
    struct stat st;
    if (::stat(dir, &st) != 0) return error_number_for_errno(errno, false);
    if (!S_ISDIR(st.st_mode)) return error::kPathNotFound;
    if (::access(dir, R_OK | X_OK | (for_writing ? W_OK : 0)) != 0) return error_number_for_errno(errno);
    return 0;
  } catch (const Failure& f) {
    return f.number;
  }
}

bool PosixFileSystem::same_directory(const std::string& a, const std::string& b) {
  try {
    // As files_beside: a plain prefix names its directory.
    struct stat sa;
    struct stat sb;
    if (::stat(host_dir(resolve(a + "X", Call::kNone).dir), &sa) != 0) return false;
    if (::stat(host_dir(resolve(b + "X", Call::kNone).dir), &sb) != 0) return false;
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  } catch (const Failure&) {
    return false;
  }
}

namespace {

// Whether entry |e| of directory |d| is a regular file, a link followed:
// told by the type the directory gives it, with a stat only when it gives
// none or a link's.
bool regular_entry(DIR* d, const dirent* e) {
  if (e->d_type == DT_REG) return true;
  if (e->d_type != DT_LNK && e->d_type != DT_UNKNOWN) return false;
  struct stat st;
  return ::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> PosixFileSystem::others_beside(const std::string& name) {
  std::vector<std::string> names;
  try {
    HostPath host = resolve(name + "X", Call::kNone);  // as files_beside
    DIR* d = ::opendir(host_dir(host.dir));
    if (d == nullptr) return names;
    while (const dirent* e = ::readdir(d)) {
      std::string entry = e->d_name;
      if (entry == "." || entry == "..") continue;
      if (!regular_entry(d, e)) names.push_back(entry);
    }
    ::closedir(d);
  } catch (const Failure&) {
    // A name that leads nowhere has nothing beside it.
  }
  return names;
}

std::vector<std::string> PosixFileSystem::files_beside(const std::string& name) {
  std::vector<std::string> names;
  try {
    // "X" is added so that a plain prefix names its directory as the
    // files made from it would.
    HostPath host = resolve(name + "X", Call::kNone);
    DIR* d = ::opendir(host_dir(host.dir));
    if (d == nullptr) return names;
    while (const dirent* e = ::readdir(d)) {
      if (regular_entry(d, e)) names.emplace_back(e->d_name);
    }
    ::closedir(d);
  } catch (const Failure&) {
    names.clear();
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<DirectoryLock> PosixFileSystem::lock_directory_of(const std::string& name, bool wait) {
  // A directory that is not there (or lies on a drive not mapped) holds
  // no file to guard: every file in it fails to open as it would.
  HostPath host;
  try {
    host = resolve(name + "X", Call::kLock);
  } catch (const Failure&) {
    return std::make_unique<FlockedDirectory>(-1);
  }
  const std::string dir = directory_named(name + "X");
  int fd = ::open(host_dir(host.dir), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0 && (errno == ENOENT || errno == ENOTDIR)) return std::make_unique<FlockedDirectory>(-1);
  if (fd < 0) throw Failure{error_number_for_errno(errno), dir, Call::kLock};
  auto lock = std::make_unique<FlockedDirectory>(fd);
  while (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno == EWOULDBLOCK && !wait) return nullptr;
    // A lock that cannot be taken (a file system without locks, none left)
    // guards nothing: the job must not run as if it held one.
    if (errno != EINTR) throw Failure{error_number_for_errno(errno), dir, Call::kLock};
    check_stop_signal();
  }
  return lock;
}

}  // namespace plovan
