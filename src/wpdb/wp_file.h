#pragma once
// WP file naming and access: which WP file a callsign belongs to, and how a
// WP file is opened, measured, read and changed without ever being left
// half written.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/file_writer.h"

namespace plovan {

struct Program;

/// The full name of the WP file for C~ field |c_field| (WP directory, bucket
/// digit, last character, ".WP"), or nothing when the callsign's
/// second-to-last character has no bucket digit (or there is no callsign),
/// or when its last character cannot stand in a file name in the WP
/// directory: a control character (codes 0 to 31, 127), "/" or "\".
std::optional<std::string> wp_file_name(const Program& p, std::string_view c_field);

/// A WP file opened for one entry: created empty when absent. Closed when
/// destroyed. A change leaves the file as it was or as it is meant to be,
/// never between: written in place in one write when the bytes it changes
/// lie within one 4 KB page of the file and the file does not shrink (and
/// |writer| allows it; it first makes an earlier in-place write to another
/// page durable), put back as it was when that write fails; any other
/// change is a replacement by |writer|. A change closes the file, which is
/// not read after it.
class WpFile {
 public:
  /// Opens WP file |name|, created empty when absent, to be changed
  /// through |writer|.
  WpFile(FileWriter& writer, std::string name);
  /// The WP file's name as given.
  const std::string& name() const { return name_; }
  /// The length of the file as opened.
  std::int64_t length();
  /// All bytes of the file.
  std::string read_whole();
  /// Writes |content|, which begins with the old content unchanged (or the
  /// file counted as empty), all or nothing.
  void write_growing(std::string_view content);
  /// Replaces bytes [|at|, |end|) of |text| (the whole file as read) with
  /// |line|, all or nothing.
  void replace_range(std::string_view text, std::size_t at, std::size_t end, std::string_view line);
  /// Replaces the content with |content| as a whole new file, all or
  /// nothing.
  void replace(std::string_view content);

  /// The page size within which a change is written in place.
  static constexpr std::int64_t kPage = 4096;

 private:
  void write_in_place(std::string_view old, std::size_t from, std::string_view bytes);
  FileWriter& writer_;
  std::string name_;
  std::unique_ptr<File> file_;
  std::int64_t length_ = -1;  // taken once, at the first length()
};

/// Removes the temporary files that a killed run left in the WP directory,
/// after making the WP directory's files durable (that run's changes in
/// place may not be yet); one that stays raises UnremovedTemporary.
void remove_leftover_temporaries(Program& p);

/// A WP file of fewer bytes than this counts as empty.
inline constexpr std::int64_t kEmptyWpFile = 5;

}  // namespace plovan
