/*
 * Turns a DOS name into a host path in one walk from left to right. resolve picks the starting
 * directory from the drive letter or a leading separator, splits the rest, and matches each part
 * against the directory built so far, through match_name or the caller's listings. The two
 * name-part functions only cut text and never touch the disk.
 */
#include "platform/dos_path.h"

#include <dirent.h>
#include <strings.h>
#include <sys/stat.h>

#include <cstdlib>
#include <vector>

#include "platform/failure.h"

namespace plovan {

namespace {

bool is_separator(char c) { return c == '\\' || c == '/'; }

bool is_drive_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

// Empty parts are dropped: "\ZQ\\WP\" gives "ZQ" and "WP".
std::vector<std::string> split(const std::string& text) {
  std::vector<std::string> parts;
  std::string part;
  for (char c : text) {
    if (is_separator(c)) {
      if (!part.empty()) parts.push_back(part);
      part.clear();
    } else {
      part += c;
    }
  }
  if (!part.empty()) parts.push_back(part);
  return parts;
}

}  // namespace

// An empty function is replaced here, so that resolve can call getenv_ without a test.
DosPaths::DosPaths(Getenv getenv) : getenv_(std::move(getenv)) {
  if (!getenv_) getenv_ = [](const char* name) { return std::getenv(name); };
}

std::string match_name(const std::string& dir, const std::string& name, bool* dir_exists) {
  std::string exact = dir.empty() ? name : dir + "/" + name;
  struct stat st;
  // lstat does not follow links, so a symbolic link counts as present even when its target is
  // missing.
  if (::lstat(exact.c_str(), &st) == 0) {
    *dir_exists = true;
    return name;
  }
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (d == nullptr) {
    *dir_exists = false;
    return name;
  }
  *dir_exists = true;
  // Of several names in other cases the first in byte order, so that the
  // order the directory lists them in never decides which file is meant.
  std::string found;
  while (struct dirent* e = ::readdir(d)) {
    if (::strcasecmp(e->d_name, name.c_str()) == 0 && (found.empty() || e->d_name < found)) found = e->d_name;
  }
  if (found.empty()) found = name;
  ::closedir(d);
  return found;
}

namespace {

// A DOS name's directory part ends at its last "\", "/" or ":".
std::size_t directory_end(std::string_view name) {
  std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string_view::npos ? 0 : cut + 1;
}

}  // namespace

std::string dos_directory_part(const std::string& name) { return name.substr(0, directory_end(name)); }

// The result points into the caller's text, which must outlive it.
std::string_view dos_name_part(std::string_view name) { return name.substr(directory_end(name)); }

HostPath DosPaths::resolve(const std::string& dos_name, DirListings* listings) const {
  if (dos_name.empty()) throw Failure{error::kBadFileName, dos_name};
  std::string rest = dos_name;
  std::string base;  // host directory the rest is relative to ("" = current)
  if (rest.size() >= 2 && rest[1] == ':' && is_drive_letter(rest[0])) {
    // Clearing bit 0x20 makes an ASCII letter upper case: 'c' (0x63) becomes 'C' (0x43).
    char letter = static_cast<char>(rest[0] & ~0x20);
    std::string var = std::string("ZQ_DRIVE_") + letter;
    const char* root = getenv_(var.c_str());
    if (root == nullptr || *root == '\0') throw Failure{error::kDeviceUnavailable, dos_name};
    // Trailing slashes go, so that the joins below do not double them; a root of "/" alone stays.
    base = root;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    rest = rest.substr(2);
  } else if (is_separator(rest[0])) {
    base = "/";
  }
  std::vector<std::string> parts = split(rest);
  // "C:" and "\" end here: they name a place to start but no file.
  if (parts.empty()) throw Failure{error::kBadFileName, dos_name};

  HostPath out;
  std::string dir = base;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    std::string name = parts[i];
    // Once a directory is missing, the later names are kept as written. With no NOWHERE under the
    // root, "C:\NOWHERE\DEEP\1C.WP" keeps NOWHERE as unmatched, fails to read it when matching
    // DEEP, and does not look up 1C.WP at all.
    if (name != "." && name != ".." && out.parent_exists) {
      bool dir_exists = true;
      name =
          listings != nullptr ? listings->match(dir, name, &dir_exists) : match_name(dir, name, &dir_exists);
      if (!dir_exists) out.parent_exists = false;
    }
    // Taken before the join below, while dir is still the directory that holds the last name.
    if (i + 1 == parts.size()) {
      out.dir = dir;
      out.name = name;
    }
    if (dir.empty()) {
      dir = name;
    } else if (dir == "/") {
      dir = "/" + name;
    } else {
      dir += "/" + name;
    }
  }
  out.path = dir;
  return out;
}

}  // namespace plovan
