#pragma once
// DOS names on a Linux host. "\" (and "/") separate directories; a drive
// letter X: stands for the host directory named by the environment variable
// ZQ_DRIVE_X; each name in the path matches a host name regardless of case
// (an exact match first); a name that matches nothing stays as built, so a
// new file is created with that name.

#include <functional>
#include <string>
#include <string_view>

#include "platform/dir_listings.h"

namespace plovan {

struct HostPath {
  std::string path;           // the host path to use
  bool parent_exists = true;  // false when a directory on the way is missing
  std::string dir;            // the host directory of the last name ("" = current)
  std::string name;           // the last name, as resolved
};

class DosPaths {
 public:
  using Getenv = std::function<const char*(const char*)>;
  /// |getenv| looks up ZQ_DRIVE_X; the default is the process environment.
  explicit DosPaths(Getenv getenv = nullptr);

  /// The host path of |dos_name|. Raises error 68 for a drive that is not
  /// mapped and 64 for an empty name. With |listings| the directories are
  /// read through them instead of afresh.
  HostPath resolve(const std::string& dos_name, DirListings* listings = nullptr) const;

 private:
  Getenv getenv_;
};

/// The directory part of DOS name |name| as written, with its last "\",
/// "/" or ":" ("C:\ZQ\WP\" of "C:\ZQ\WP\1C.WP"); empty for a name in the
/// current directory.
std::string dos_directory_part(const std::string& name);

/// What follows the directory part of DOS name |name|: its file name
/// ("1C.WP" of "C:\ZQ\WP\1C.WP", "WP" of the plain prefix "C:\ZQ\WP").
std::string_view dos_name_part(std::string_view name);

/// The entry of host directory |dir| whose name equals |name| regardless of
/// case (|name| itself when it exists, else the first such in byte order),
/// or |name| when none does. Sets
/// |dir_exists| to whether |dir| could be read.
std::string match_name(const std::string& dir, const std::string& name, bool* dir_exists);

}  // namespace plovan
