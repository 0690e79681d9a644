#pragma once
// The file system as the program sees it: DOS names ("C:\ZQ\WP\1C.WP",
// names in any case), raw files read and written at byte positions, and
// deletion and renaming by name. Every failure raises Failure with its error
// number. Faces: the real one (posix_file_system.h) and the in-memory one of
// the tests (testing/memory_file_system.h), which can fail on demand. Only
// regular files are opened: a FIFO, a device or a directory is refused
// (error 75), without waiting for it to open.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/failure.h"

namespace plovan {

/// An open file. Closing is destroying it.
class File {
 public:
  virtual ~File() = default;
  /// The current length in bytes.
  virtual std::int64_t length() = 0;
  /// Reads up to |n| bytes from byte |pos| (0-based) into |out|; returns how
  /// many were read, fewer only at the end of the file.
  virtual std::size_t read_at(std::int64_t pos, char* out, std::size_t n) = 0;
  /// Writes all of |data| from byte |pos|; a short write is a failure.
  virtual void write_at(std::int64_t pos, std::string_view data) = 0;
  /// Cuts the file to |length| bytes.
  virtual void truncate(std::int64_t length) = 0;
  /// The length the file system holds for the file now (not what the
  /// writes reported): a write that claims more than it stored shows here.
  virtual std::int64_t stored_length() = 0;
  /// Makes the file's content durable: a power cut after it keeps it.
  virtual void sync() = 0;
  /// Starts writing the file's content to the disk without waiting for it,
  /// so that a later sync() waits less; promises nothing.
  virtual void start_sync() {}
  /// Reads the whole file, into a string with room for |room| more bytes.
  std::string read_all(std::size_t room = 0);
};

enum class OpenMode {
  kRead,             // an existing file, for reading; a missing one fails (53)
  kReadWriteCreate,  // reading and writing; created empty when absent
  kCreateNew,        // reading and writing; created, and never an existing
                     // name (error 58), nor through a symbolic link
  kReadWrite,        // reading and writing a file that exists; a missing one
                     // fails (53) and is not created
};

/// One state of a file: any write, cut or rename over it gives another.
struct FileStamp {
  std::uint64_t inode = 0;
  std::int64_t size = 0;
  std::int64_t mtime_ns = 0;
  std::uint64_t changes = 0;  // seen by a watch of it, where it is watched
  bool operator==(const FileStamp&) const = default;
};

/// A directory's lock, held for as long as it lives.
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  /// Opens file |name| as |mode| says; anything but a regular file is
  /// refused (error 75).
  virtual std::unique_ptr<File> open(const std::string& name, OpenMode mode) = 0;
  /// True when |name| names an existing file (never fails).
  virtual bool exists(const std::string& name) = 0;
  /// True when the name |name| is a symbolic link (never fails).
  virtual bool is_link(const std::string& name) = 0;
  /// Removes the name |name|, never what a link there points to; a missing
  /// one fails (53).
  virtual void remove(const std::string& name) = 0;
  /// Renames |from| over |to| in one step: |to| is either the old file or
  /// the new one, never missing. A symbolic link at |to| is replaced by the
  /// file, never the file it points to.
  virtual void rename_replacing(const std::string& from, const std::string& to) = 0;
  /// Makes the entries of the directory of |name| durable now.
  virtual void sync_directory_of(const std::string& name) = 0;
  /// The files in the directory that holds, or would hold, a file called
  /// |name| (as files_beside takes it), with that directory as |name|
  /// writes it, whose names end in ".~TMP" in any case: temporaries a
  /// killed run left. Directories are not listed. Never fails: a directory
  /// that cannot be read has none.
  virtual std::vector<std::string> temporaries_beside(const std::string& name) = 0;
  /// The present state of file |name|, or nothing when it cannot be seen
  /// (never fails).
  virtual std::optional<FileStamp> stamp(const std::string& name) = 0;
  /// The names of the files in the directory that holds, or would hold, a
  /// file called |name| (the name of a file in it, or a plain prefix such as
  /// "C:\ZQ\WP\"), each without the directory; empty when the directory
  /// cannot be read (never fails).
  virtual std::vector<std::string> files_beside(const std::string& name) = 0;
  /// As files_beside, the names there that are not regular files
  /// (directories, FIFOs, devices, links that lead nowhere).
  virtual std::vector<std::string> others_beside(const std::string& name) = 0;
  /// 0 when the directory that holds, or would hold, a file called |name|
  /// (as files_beside takes it) exists and can be read, and with
  /// |for_writing| written; else the error number (76 no such directory,
  /// 70 permission denied). Never fails.
  virtual int directory_error(const std::string& name, bool for_writing) = 0;
  /// Locks the directory that holds, or would hold, file |name| against
  /// every other program that locks it, so that two runs never write its
  /// files at once. Waits when |wait| is set; otherwise gives nothing while
  /// another holds it. A directory that does not exist gives a lock of
  /// nothing (the files in it then fail as they would); a lock that cannot
  /// be taken for any other reason raises a Failure (call kLock) naming the
  /// directory. A stop signal during the wait raises StopRequested.
  virtual std::unique_ptr<DirectoryLock> lock_directory_of(const std::string& name, bool wait) = 0;
  /// Makes directory |name|; one that exists already is no failure, a file
  /// of that name is (58), and so is a missing directory on its way (76).
  /// sync_directory_of a name beside it makes its entry durable.
  virtual void make_directory(const std::string& name) = 0;
  /// True when files |a| and |b| (names of files, or plain prefixes such as
  /// "C:\ZQ\WP\") lie in one directory, however each names it (never
  /// fails: a directory that cannot be seen is no other's).
  virtual bool same_directory(const std::string& a, const std::string& b) = 0;
};

/// A file open for reading whose bytes are |text| (a file as a job holds it
/// in memory); writing it is a failure.
std::unique_ptr<File> text_file(std::string text);

/// The temporary file that a durable replacement (durable_replace.h) uses
/// first for |name|; never a WP file name (it ends in ".~TMP").
std::string temporary_name(const std::string& name);

/// True when |name| (with or without its directory, in any case) is a
/// temporary file's name: one a killed run may have left.
bool is_temporary_name(std::string_view name);

/// Removes temporary file |name|, trying again once more; a file already
/// gone counts as removed. Raises the Failure of the last try when it stays.
void remove_temporary(FileSystem& fs, const std::string& name);

}  // namespace plovan
