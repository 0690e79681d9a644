#pragma once
// The test face of the file system: files in memory, named in DOS form and
// matched regardless of case, with a plan of failures to inject at chosen
// operations. Directories are the names given to add_directory(); a file
// whose directory was never added cannot be opened (error 76), unless it
// lies in the current directory (no "\" in its name).

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plovan {

class MemoryFileSystem : public FileSystem {
 public:
  enum class Op { kOpen, kLength, kRead, kWrite, kTruncate, kRemove, kRename, kSync, kSyncDirectory, kLock };

  /// Makes directory |dir| (DOS form, with or without its final "\").
  void add_directory(const std::string& dir);
  /// Creates or overwrites file |name| with |content| (its directory is added).
  void put(const std::string& name, const std::string& content);
  /// The content of |name|; empty when absent.
  std::string content(const std::string& name) const;
  bool has(const std::string& name) const;
  /// Every file name, as first created.
  std::vector<std::string> names() const;
  /// Makes directory |dir| one that cannot be written (directory_error 70).
  void make_directory_read_only(const std::string& dir);
  /// Makes |name| refuse to be opened for writing (error 70).
  void make_read_only(const std::string& name);
  /// Makes |name| count as a symbolic link (read and written as a file)
  /// until it is replaced.
  void make_link(const std::string& name);

  /// Another program holds the lock of the directory of |name| from now on;
  /// with |at_wait| it lets go when a lock of it is asked for again after
  /// one was refused (or waited for), after calling |at_wait| (the moment
  /// of the wait).
  void hold_lock_of(const std::string& name, std::function<void()> at_wait = nullptr);
  /// True while a lock of the directory of |name| is held.
  bool locked(const std::string& name) const;

  /// The |nth| operation of kind |op| from now (1 = the next) fails with
  /// error |number|; with |short_write| a failing write first writes half.
  void fail(Op op, int number, int nth = 1, bool short_write = false);
  /// The |nth| write from now stores only the first half of its bytes and
  /// reports all of them written, as a lying file system does.
  void lie_on_write(int nth = 1);
  /// How many operations of kind |op| have run.
  int count(Op op) const;

  std::unique_ptr<File> open(const std::string& name, OpenMode mode) override;
  bool exists(const std::string& name) override;
  bool is_link(const std::string& name) override;
  void remove(const std::string& name) override;
  /// Counted as kRename; a file made a link is a link no more.
  void rename_replacing(const std::string& from, const std::string& to) override;
  /// Counted as kSyncDirectory; fails when planned.
  void sync_directory_of(const std::string& name) override;
  std::vector<std::string> temporaries_beside(const std::string& name) override;
  /// A file's stamp: its creation number, size and a version that every
  /// change of it advances.
  std::optional<FileStamp> stamp(const std::string& name) override;
  std::vector<std::string> files_beside(const std::string& name) override;
  /// 76 for a directory not added, 70 for writing one made read-only.
  int directory_error(const std::string& name, bool for_writing) override;
  /// The directories there (the only files of it that are not regular).
  std::vector<std::string> others_beside(const std::string& name) override;
  /// Never waits: a lock held by another gives nothing, also with |wait|;
  /// counted as kLock, which fails when planned.
  std::unique_ptr<DirectoryLock> lock_directory_of(const std::string& name, bool wait) override;
  void make_directory(const std::string& name) override;
  bool same_directory(const std::string& a, const std::string& b) override;

  /// Called by the files it hands out, for operation |op| on file |name|;
  /// false when a planned lie leaves the write half done. A planned failure
  /// raises a Failure naming |name| and the call.
  bool check(Op op, const std::string& name, std::string* data = nullptr, std::int64_t pos = 0,
             std::string_view write = {});

 private:
  struct Planned {
    Op op;
    int at;  // the count of |op| at which it fails
    int number;
    bool short_write;
    bool lie = false;
  };
  static std::string key(const std::string& name);
  static std::string dir_of(const std::string& key);

  struct Stored {
    std::string name;
    std::string data;
    bool read_only = false;
    bool link = false;
    std::uint64_t id = 0;
    std::int64_t version = 0;
  };
  // Makes |f| a new version, or a new file as well with |created|.
  void changed(Stored& f, bool created = false);
  std::int64_t clock_ = 0;
  std::map<std::string, Stored> files_;  // by upper-cased name
  std::set<std::string> dirs_;           // upper-cased, without final "\"
  std::set<std::string> read_only_dirs_;
  std::vector<Planned> plan_;
  std::map<Op, int> counts_;
  std::map<std::string, int> locks_;                             // by directory: how many hold its lock
  std::map<std::string, std::function<void()>> let_go_at_wait_;  // by directory
  std::set<std::string> refused_;  // directories whose lock, to be let go, was refused once
  friend class MemoryFile;
  friend class MemoryLock;
};

}  // namespace plovan
