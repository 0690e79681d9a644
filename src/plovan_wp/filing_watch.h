#pragma once
// The file system of a plovan-wp job, watched: an entry whose WP file
// could not be written (or read) is dropped without a word by the filing
// step; the watch counts it as failed and keeps the WP file's name and the
// error for standard error.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/file_system.h"

namespace plovan {
struct Program;
}  // namespace plovan

namespace plovan::wp {

/// One entry that could not be filed: its WP file and the error.
struct FailedEntry {
  std::string callsign;  // the C~ field
  std::string file;
  int number;
};

/// The last failure of a file operation: the file (the WP file being
/// written for its temporaries), the error, and whether it lay in the WP
/// directory.
struct WatchedFailure {
  std::string file;
  int number = 0;
  bool in_wp_directory = false;
};

class FilingWatch : public FileSystem {
 public:
  explicit FilingWatch(FileSystem& inner) : inner_(inner) {}
  /// Watches the entries that |p| files; before this, nothing is counted.
  void attach(Program& p) { p_ = &p; }
  /// Settles the entry being filed; each entry that a failure on a file of
  /// the WP directory kept from being filed has added one to p.tally.failed
  /// and is listed once, in order.
  std::vector<FailedEntry> take_failed();
  /// The last failure seen, with any response armed.
  const WatchedFailure& last_failure() const { return last_; }

  std::unique_ptr<File> open(const std::string& name, OpenMode mode) override;
  bool exists(const std::string& name) override { return inner_.exists(name); }
  void remove(const std::string& name) override;
  void rename(const std::string& from, const std::string& to) override;
  void rename_replacing(const std::string& from, const std::string& to) override;
  void sync_directory_of(const std::string& name) override;
  std::vector<std::string> temporaries_beside(const std::string& name) override {
    return inner_.temporaries_beside(name);
  }
  bool is_link(const std::string& name) override { return inner_.is_link(name); }
  std::optional<FileStamp> stamp(const std::string& name) override { return inner_.stamp(name); }
  std::vector<std::string> files_beside(const std::string& name) override {
    return inner_.files_beside(name);
  }
  int directory_error(const std::string& name, bool for_writing) override {
    return inner_.directory_error(name, for_writing);
  }
  void make_directory(const std::string& name) override { inner_.make_directory(name); }
  bool same_directory(const std::string& a, const std::string& b) override {
    return inner_.same_directory(a, b);
  }
  std::vector<std::string> others_beside(const std::string& name) override {
    return inner_.others_beside(name);
  }
  std::unique_ptr<DirectoryLock> lock_directory_of(const std::string& name, bool wait) override {
    return inner_.lock_directory_of(name, wait);
  }

  /// Called by the files it hands out when an operation on |name| failed.
  void failed(const std::string& name, int number);

 private:
  void settle();
  FileSystem& inner_;
  Program* p_ = nullptr;
  // The entry a failure was met in, until it is settled: the run count it
  // was filed under and the tally of filed entries at the failure.
  bool pending_ = false;
  std::int64_t pending_run_ = 0;
  std::int64_t filed_at_failure_ = 0;
  FailedEntry pending_entry_{};
  std::vector<FailedEntry> failed_;
  WatchedFailure last_;
};

}  // namespace plovan::wp
