#pragma once
// The real file system: DOS names resolved by DosPaths, errno turned into
// the program's error numbers.

#include "platform/dos_path.h"
#include "platform/file_system.h"
#include "platform/file_watch.h"

namespace plovan {

/// The error number for |err| (an errno value) met while opening or using a
/// file whose directory does (|parent_exists|) or does not exist.
int error_number_for_errno(int err, bool parent_exists = true);

class PosixFileSystem : public FileSystem {
 public:
  /// Resolves every name by |paths|.
  explicit PosixFileSystem(DosPaths paths = DosPaths());

  std::unique_ptr<File> open(const std::string& name, OpenMode mode) override;
  bool exists(const std::string& name) override;
  bool is_link(const std::string& name) override;
  void remove(const std::string& name) override;
  void rename_replacing(const std::string& from, const std::string& to) override;
  void sync_directory_of(const std::string& name) override;
  /// From the second stamp of a name in a row on, answered without a
  /// system call while a watch of the file says nothing changed it
  /// (file_watch.h).
  std::optional<FileStamp> stamp(const std::string& name) override;
  /// True while the file stamped last is watched.
  bool stamp_watched() const { return stamps_.watching(); }
  std::vector<std::string> files_beside(const std::string& name) override;
  int directory_error(const std::string& name, bool for_writing) override;
  std::vector<std::string> others_beside(const std::string& name) override;
  /// An flock on the directory itself: no file is created for it.
  std::unique_ptr<DirectoryLock> lock_directory_of(const std::string& name, bool wait) override;
  std::vector<std::string> temporaries_beside(const std::string& name) override;
  void make_directory(const std::string& name) override;
  bool same_directory(const std::string& a, const std::string& b) override;

 private:
  // |name| as a host path; a name that leads nowhere fails as |call|.
  HostPath resolve(const std::string& name, Call call);
  // stamp() of a name resolved afresh.
  std::optional<FileStamp> stamp_resolved(const std::string& name);
  DosPaths paths_;
  DirListings listings_;
  // The last name resolved from the listings alone, at their version then:
  // the lookup file's stamp is taken at nearly every entry.
  std::string last_name_;
  HostPath last_host_;
  std::uint64_t last_version_ = ~std::uint64_t{0};
  // The lookup file's stamp, taken at every lookup that misses HIER_CACHE.
  StampWatch stamps_;
  std::string stamp_name_;
  std::uint64_t stamp_version_ = ~std::uint64_t{0};
};

}  // namespace plovan
