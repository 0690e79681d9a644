#pragma once
// WP file naming and access: which WP file a callsign belongs to, and the
// job's copy of a WP file that the filing step measures, reads and changes.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/held_files.h"
#include "shell/wp_entry.h"

namespace plovan {

struct Program;

/// The full name of the WP file for C~ field |c_field| (WP directory, bucket
/// digit, last character, ".WP"), or nothing when the callsign's
/// second-to-last character has no bucket digit (or there is no callsign),
/// or when its last character cannot stand in a file name in the WP
/// directory: a control character (codes 0 to 31, 127), "/" or "\".
std::optional<std::string> wp_file_name(const Program& p, std::string_view c_field);

/// The naming rule the other way: true when wp_file_name gives |name| (a
/// file of the WP directory without the directory's text, ".WP" in any
/// case) for some callsign: a bucket digit (only 0 under SMALL), a
/// character that can end a callsign, ".WP".
bool naming_rule_gives(const Program& p, std::string_view name);

/// A WP file as the job holds it (HeldFiles): opened and read whole the
/// first time the job touches it, every later step on that copy; the
/// changes reach the disk once, at the job's end.
class WpFile {
 public:
  /// The job's copy of WP file |name|: a failure to open or read it raises
  /// here, as the open of a WP file always has.
  WpFile(HeldFiles& files, const std::string& name) : held_(files.touch(name)), files_(files) {}
  /// The job's copy |held| that HeldFiles::held found.
  WpFile(HeldFiles& files, HeldFiles::Held& held) : held_(held), files_(files) {}
  /// The WP file's name as first given in the job.
  const std::string& name() const { return held_.name; }
  /// The length of the copy.
  std::int64_t length() const { return static_cast<std::int64_t>(held_.text.size()); }
  /// All bytes of the copy.
  const std::string& text() const { return held_.text; }
  /// The start of the copy's first line that begins with |key|, or npos.
  std::size_t find_line(std::string_view key) { return held_.lines.find(held_.text, key); }
  /// The copy becomes |content|, counted as one entry's change (an entry
  /// added to a file counted as empty).
  void replace_as_entry(std::string content);
  /// |join| and then the entry line of |entry| are added at the end of the
  /// copy (an entry added), formed there.
  void append(std::string_view join, const WpEntry& entry);
  /// Bytes [|at|, |end|) of the copy become |line| (an entry replaced).
  void replace_range(std::size_t at, std::size_t end, std::string_view line);
  /// The copy becomes |content|, whatever it was (not an entry's change).
  void replace(std::string content) { files_.change(held_, std::move(content)); }

 private:
  HeldFiles::Held& held_;
  HeldFiles& files_;
};

/// Removes the temporary files that a killed run left in the WP directory;
/// one that stays raises the Failure of its removal.
void remove_leftover_temporaries(Program& p);

/// A WP file of fewer bytes than this counts as empty.
inline constexpr std::int64_t kEmptyWpFile = 5;

/// True when a WP file of |length| bytes takes no more entries: longer
/// than WP_FILE_SIZE and not empty (an empty file takes its first entry
/// whatever WP_FILE_SIZE says).
bool over_capacity(const Program& p, std::int64_t length);

}  // namespace plovan
