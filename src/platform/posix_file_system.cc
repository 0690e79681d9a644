#include "platform/posix_file_system.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/stop_signal.h"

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

class PosixFile : public File {
 public:
  // |length| is the size the open found; a file is held only within one
  // entry or one lookup, so only its own writes change it meanwhile.
  PosixFile(int fd, std::int64_t length) : fd_(fd), length_(length) {}
  ~PosixFile() override { ::close(fd_); }

  std::int64_t length() override { return length_; }

  std::size_t read_at(std::int64_t pos, char* out, std::size_t n) override {
    std::size_t done = 0;
    while (done < n) {
      ssize_t got = ::pread(fd_, out + done, n - done, pos + static_cast<std::int64_t>(done));
      if (got < 0) {
        if (errno == EINTR) continue;
        throw Failure{error_number_for_errno(errno)};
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
        throw Failure{error_number_for_errno(errno)};
      }
      if (put == 0) throw Failure{error::kDiskFull};
      done += static_cast<std::size_t>(put);
      length_ = std::max(length_, pos + static_cast<std::int64_t>(done));
    }
  }

  void truncate(std::int64_t length) override {
    if (::ftruncate(fd_, length) != 0) throw Failure{error_number_for_errno(errno)};
    length_ = length;
  }

 private:
  int fd_;
  std::int64_t length_;
};

}  // namespace

PosixFileSystem::PosixFileSystem(DosPaths paths) : paths_(std::move(paths)) {}

std::unique_ptr<File> PosixFileSystem::open(const std::string& name, OpenMode mode) {
  HostPath host = resolve(name);
  int flags = O_CLOEXEC;
  switch (mode) {
    case OpenMode::kRead:
      flags |= O_RDONLY;
      break;
    case OpenMode::kReadWriteCreate:
      flags |= O_RDWR | O_CREAT;
      break;
    case OpenMode::kCreateTruncate:
      flags |= O_RDWR | O_CREAT | O_TRUNC;
      break;
  }
  int fd = ::open(host.path.c_str(), flags, 0666);
  if (fd < 0) throw Failure{error_number_for_errno(errno, host.parent_exists)};
  if (mode != OpenMode::kRead) listings_.added(host.dir, host.name);
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    throw Failure{error_number_for_errno(err)};
  }
  if (S_ISDIR(st.st_mode)) {
    ::close(fd);
    throw Failure{error::kPathFileAccess};
  }
  return std::make_unique<PosixFile>(fd, static_cast<std::int64_t>(st.st_size));
}

bool PosixFileSystem::exists(const std::string& name) {
  try {
    HostPath host = resolve(name);
    struct stat st;
    return ::stat(host.path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
  } catch (const Failure&) {
    return false;
  }
}

void PosixFileSystem::remove(const std::string& name) {
  HostPath host = resolve(name);
  if (::unlink(host.path.c_str()) != 0) throw Failure{error_number_for_errno(errno, host.parent_exists)};
  listings_.removed(host.dir, host.name);
}

void PosixFileSystem::rename(const std::string& from, const std::string& to) {
  HostPath a = resolve(from);
  HostPath b = resolve(to);
  // Over an existing file, the two are swapped in one step and the old one
  // then removed: ext4 writes a file out before a plain rename over another,
  // which makes every WP file replacement wait for the disk.
  if (::renameat2(AT_FDCWD, a.path.c_str(), AT_FDCWD, b.path.c_str(), RENAME_EXCHANGE) == 0) {
    ::unlink(a.path.c_str());  // a leftover old file would do no harm to the new one
  } else if (::rename(a.path.c_str(), b.path.c_str()) != 0) {
    throw Failure{error_number_for_errno(errno, a.parent_exists && b.parent_exists)};
  }
  listings_.removed(a.dir, a.name);
  listings_.added(b.dir, b.name);
}

std::optional<FileStamp> PosixFileSystem::stamp(const std::string& name) {
  try {
    HostPath host = resolve(name);
    struct stat st;
    if (::stat(host.path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return FileStamp{st.st_ino, st.st_size,
                     static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
  } catch (const Failure&) {
    return std::nullopt;
  }
}

namespace {

// The directory of a name; "X" is added so that a plain prefix names its
// directory as the files made from it would.
std::string host_dir_of(const HostPath& host) { return host.dir.empty() ? std::string(".") : host.dir; }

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

std::vector<std::string> PosixFileSystem::files_beside(const std::string& name) {
  std::vector<std::string> names;
  try {
    std::string dir = host_dir_of(resolve(name + "X"));
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return names;
    while (const dirent* e = ::readdir(d)) {
      std::string entry = e->d_name;
      struct stat st;
      if (::fstatat(::dirfd(d), e->d_name, &st, 0) == 0 && S_ISREG(st.st_mode)) names.push_back(entry);
    }
    ::closedir(d);
  } catch (const Failure&) {
    names.clear();
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::unique_ptr<DirectoryLock> PosixFileSystem::lock_directory_of(const std::string& name, bool wait) {
  int fd = -1;
  try {
    fd = ::open(host_dir_of(resolve(name + "X")).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  } catch (const Failure&) {
    fd = -1;
  }
  if (fd < 0) return std::make_unique<FlockedDirectory>(-1);
  auto lock = std::make_unique<FlockedDirectory>(fd);
  while (::flock(fd, LOCK_EX | (wait ? 0 : LOCK_NB)) != 0) {
    if (errno == EWOULDBLOCK && !wait) return nullptr;
    if (errno != EINTR) break;  // a file system without locks: as without the lock
    check_stop();
  }
  return lock;
}

}  // namespace plovan
