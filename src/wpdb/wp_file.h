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

namespace plovan {

struct Program;

/// The full name of the WP file for C~ field |c_field| (WP directory, bucket
/// digit, last character, ".WP"), or nothing when the callsign's
/// second-to-last character has no bucket digit (or there is no callsign),
/// or when its last character cannot stand in a file name in the WP
/// directory: a control character (codes 0 to 31, 127), "/" or "\".
std::optional<std::string> wp_file_name(const Program& p, std::string_view c_field);

/// A WP file opened for one entry: created empty when absent. Closed when
/// destroyed. A change leaves the file one whole version, the old or the
/// new, whatever fails and whenever the power fails: changed bytes that lie
/// within one 4 KB page of the file (an appended line, a line replaced by
/// one as long or longer near the end) are written in place in one write,
/// never beginning a new page and never shrinking the file, and are undone
/// when the write fails or the file then holds another length than written;
/// any other change (and every one with |in_place| false) writes the whole
/// new content beside the file, durable, and renames it over the old one.
/// A change closes the file, which is not read after it.
class WpFile {
 public:
  WpFile(FileSystem& fs, std::string name, bool in_place = true);
  const std::string& name() const { return name_; }
  /// The length of the file as opened.
  std::int64_t length();
  /// All bytes of the file.
  std::string read_whole();
  /// Writes |content|, which begins with the old content unchanged (or the
  /// file counted as empty), all or nothing.
  void write_growing(std::string_view content);
  /// Changes the content from |old|, as read, to |content| (which may be
  /// shorter), all or nothing.
  void rewrite(std::string_view old, std::string_view content);
  /// Replaces the content with |content| as a whole new file, all or
  /// nothing.
  void replace(std::string_view content);

 private:
  void append(std::string_view content);
  void overwrite(std::string_view old, std::string_view content, std::size_t first, std::size_t end);
  FileSystem& fs_;
  std::string name_;
  bool in_place_;
  std::unique_ptr<File> file_;
  std::int64_t length_ = -1;  // taken once, at the first length()
};

/// Removes the temporary files that a killed run left in the WP directory;
/// one that stays raises UnremovedTemporary.
void remove_leftover_temporaries(Program& p);

/// A WP file of fewer bytes than this counts as empty.
inline constexpr std::int64_t kEmptyWpFile = 5;

}  // namespace plovan
