#include "platform/file_system.h"

namespace plovan {

std::string File::read_all() {
  std::int64_t len = length();
  std::string data(static_cast<std::size_t>(len), '\0');
  std::size_t got = read_at(0, data.data(), data.size());
  data.resize(got);
  return data;
}

std::string temporary_name(const std::string& name) { return name + ".~TMP"; }

void remove_temporary(FileSystem& fs, const std::string& name) {
  constexpr int kTries = 2;
  for (int tried = 1;; ++tried) {
    try {
      fs.remove(name);
      return;
    } catch (const Failure& f) {
      if (f.number == error::kFileNotFound) return;
      if (tried == kTries) throw UnremovedTemporary{f.number};
    }
  }
}

void replace_file(FileSystem& fs, const std::string& name, std::string_view content) {
  std::string tmp = temporary_name(name);
  // The temporary is made, never opened: whatever stands at its name (one
  // left by a killed run, a planted link) is removed first, and removing a
  // name never follows a link.
  std::unique_ptr<File> file;
  try {
    file = fs.open(tmp, OpenMode::kCreateNew);
  } catch (const Failure& f) {
    if (f.number != error::kFileExists) throw;
    fs.remove(tmp);
    file = fs.open(tmp, OpenMode::kCreateNew);
  }
  try {
    file->write_at(0, content);
    // A write may report more than it stored (some file systems do on a
    // full disk): such a file is never renamed into place.
    if (file->stored_length() != static_cast<std::int64_t>(content.size())) throw Failure{error::kDeviceIo};
    // Durable before it is renamed in, so that a power cut finds the old
    // content or the new, never an empty file.
    file->sync();
    file.reset();
    fs.rename(tmp, name);
  } catch (const Failure&) {
    file.reset();
    remove_temporary(fs, tmp);
    throw;
  }
}

}  // namespace plovan
