#pragma once
// How a job changes the files of its directory (the WP files). On the fast
// paths a change that fits in one page of a file is written in place, and
// every other change goes through one temporary file kept for the whole
// job: written over, made durable and swapped with the file, whose old
// bytes it then holds, so that a replacement neither creates nor frees a
// file. On the plain paths every change is a new temporary renamed over
// the file.

#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/file_system.h"

namespace plovan {

class FileWriter {
 public:
  /// Changes files on |fs|: on the fast paths with |fast|, otherwise each
  /// change through a new temporary renamed over the file.
  FileWriter(FileSystem& fs, bool fast) : fs_(fs), fast_(fast) {}
  /// The file system the files are changed on.
  FileSystem& fs() { return fs_; }
  /// A change that fits in one page may be written in place.
  bool in_place() const { return fast_ && !directory_refuses_; }

  /// A job in WP directory |wp_dir| (a plain prefix of WP file names)
  /// begins: its replacements keep a temporary file there, made now. When
  /// the directory takes none, nothing is written in place in the job.
  void start_job(const std::string& wp_dir);
  /// The job ends: the kept temporary is removed (UnremovedTemporary when
  /// it stays). Outside a job every replacement makes its own temporary.
  void end_job();

  /// Before an in-place write to page |page| of |file| (WP file |name|):
  /// when the file's last in-place write since it was made durable lay in
  /// another page, makes it durable first, so that a power cut finds the
  /// file as one of its writes left it, never with a later write and
  /// without an earlier one.
  void before_in_place(File& file, const std::string& name, std::int64_t page);

  /// Replaces the content of WP file |name| with |content| all or nothing
  /// (the new content durable before it is swapped in); on a failure the
  /// old file stays whole and the failure is raised again.
  void replace(const std::string& name, std::string_view content);

  /// The temporary kept in WP directory |wp_dir|: never a WP file's name.
  static std::string kept_name(const std::string& wp_dir);

 private:
  std::unique_ptr<File> open_kept();
  void drop_kept();

  FileSystem& fs_;
  const bool fast_;
  std::string kept_;                // the kept temporary's name; empty outside a job
  bool kept_exists_ = false;        // it has been made in this job
  bool can_exchange_ = true;        // the file system swaps names
  bool directory_refuses_ = false;  // the WP directory takes no new file
  std::unordered_map<std::string, std::int64_t> dirty_page_;  // by upper-cased name
};

}  // namespace plovan
