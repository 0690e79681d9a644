#pragma once
// The one way a file is replaced durably (the WP files at a job's end, the
// replies file, export's file and state, init's files, the backups): the
// new content goes to a new temporary beside the file (created, never an
// existing name nor through a link), is checked for its length and made
// durable, and is renamed over the file (a symbolic link there is replaced,
// never written through); then the directory is made durable. A kill or a
// power cut at any step leaves the old file or the new one, whole.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace plovan {

/// The new content of one file, on its way in: written in pieces to its
/// temporary, then put in place. A failure of any step removes the
/// temporary and is raised again; a temporary that cannot be removed is
/// told instead by the failure of its removal (call kRemove, naming it). A
/// Replacement destroyed before it is put in place removes its temporary
/// (one that stays is left for the next job's sweep: abandon tells of it).
class Replacement {
 public:
  /// Makes the temporary of |name|: "NAME.~TMP", or when something that
  /// cannot be removed (a directory) stands there, the next free
  /// "NAME.N.~TMP". Raises the open's Failure (58 when no name is free).
  Replacement(FileSystem& fs, std::string name);
  ~Replacement();
  Replacement(Replacement&& other) noexcept;
  Replacement& operator=(Replacement&&) = delete;
  Replacement(const Replacement&) = delete;
  Replacement& operator=(const Replacement&) = delete;

  /// The file to be replaced, and the temporary its content goes to.
  const std::string& name() const { return name_; }
  const std::string& temporary() const { return tmp_; }

  /// Adds |data| at the end of the temporary.
  void append(std::string_view data);
  /// Starts the temporary's data on its way to the disk, so that syncing a
  /// batch of temporaries after one another waits less; promises nothing.
  void start_sync();
  /// Checks the temporary's length (a write that reported more than it
  /// stored fails, 57), makes it durable and renames it over the file; the
  /// directory is not synced yet.
  void put_in_place();
  /// put_in_place, then the directory made durable.
  void commit();
  /// Removes the temporary of a replacement given up; raises the failure
  /// of its removal when it stays.
  void abandon();
  /// The failure after which the temporary was removed (or could not be),
  /// or null.
  const Failure* dropped_after() const { return cause_ ? &*cause_ : nullptr; }

 private:
  // Removes the temporary if it stands; raises the removal's failure.
  void drop();
  // Step failure |f| (named by the temporary when it names no file): the
  // temporary goes.
  void failed(Failure& f);

  FileSystem* fs_;
  std::string name_;
  std::string tmp_;
  std::unique_ptr<File> file_;
  bool made_ = false;  // the temporary stands on the disk
  std::int64_t length_ = 0;
  std::optional<Failure> cause_;
};

/// Replaces |name|'s content with |content| durably, all or nothing (see
/// Replacement); the old file stays whole on any failure, which is raised
/// (a failed directory sync, call kSync, comes after the rename).
void replace_file(FileSystem& fs, const std::string& name, std::string_view content);
/// replace_file of the content |pieces| make one after another, not joined
/// first.
void replace_file(FileSystem& fs, const std::string& name, std::initializer_list<std::string_view> pieces);

/// One file of replace_files and its new content.
struct Replacing {
  std::string name;
  std::string_view content;
};

/// What replace_files could not do for one of its files.
struct NotReplaced {
  std::size_t index = 0;       // in the list given
  Failure failure{0};          // what failed
  bool replaced = false;       // renamed in, but its directory's sync failed
  std::string left_temporary;  // a temporary that could not be removed, or empty
};

/// Replaces each of |files| as replace_file does, in batches (every
/// temporary of a batch written before the first is made durable, so the
/// disk takes their data together), then makes each directory written to
/// durable once. A file that fails stays as it was and the others are still
/// written. Returns each failure in the order of |files|; a failed
/// directory sync gives one entry (replaced set) for each file of that
/// directory. Never raises a file's Failure.
std::vector<NotReplaced> replace_files(FileSystem& fs, const std::vector<Replacing>& files);

}  // namespace plovan
