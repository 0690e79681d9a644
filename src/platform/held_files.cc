#include "platform/held_files.h"

#include "platform/text.h"

namespace plovan {

namespace {

// The directory part of |name| as written ("C:\ZQ\WP\" of "C:\ZQ\WP\1C.WP").
std::string directory_part(const std::string& name) {
  std::size_t cut = name.find_last_of("\\/:");
  return cut == std::string::npos ? "" : name.substr(0, cut + 1);
}

}  // namespace

HeldFiles::Held& HeldFiles::touch(const std::string& name) {
  // Outside a job nothing is held from one change to the next: every entry
  // sees the file as it is on the disk.
  if (!in_job_) held_.clear();
  std::string key = upper_cased(name);
  if (auto it = held_.find(key); it != held_.end()) return it->second;
  Held held;
  held.name = name;
  std::unique_ptr<File> file;
  try {
    file = fs_.open(name, in_job_ ? OpenMode::kReadWrite : OpenMode::kReadWriteCreate);
  } catch (const Failure& f) {
    // A WP file not there yet is made when the job ends; a missing
    // directory fails as any open does.
    if (f.number != error::kFileNotFound || !in_job_) throw;
    held.changed = true;
  }
  if (file) held.text = file->read_all();
  return held_.emplace(std::move(key), std::move(held)).first->second;
}

void HeldFiles::change(Held& held, std::string text) {
  if (text != held.text) held.changed = true;
  held.text = std::move(text);
  if (in_job_ || !held.changed) return;
  held.changed = false;
  write(held);
}

void HeldFiles::write(const Held& held) {
  std::string tmp = temporary_name(held.name);
  std::unique_ptr<File> file = create_temporary(fs_, tmp);
  try {
    write_whole_durably(*file, held.text);
    file.reset();
    fs_.rename_replacing(tmp, held.name);
  } catch (const Failure&) {
    file.reset();
    try {
      remove_temporary(fs_, tmp);
    } catch (const UnremovedTemporary&) {
      // The next job removes it; the failure to show is the write's.
    }
    throw;
  }
}

std::vector<HeldFiles::Unwritten> HeldFiles::end_job() {
  in_job_ = false;
  std::map<std::string, Held> held = std::move(held_);
  held_.clear();
  std::vector<Unwritten> unwritten;
  std::map<std::string, std::vector<const Held*>> written;  // by directory
  for (const auto& [key, h] : held) {
    if (!h.changed) continue;
    try {
      write(h);
      written[directory_part(h.name)].push_back(&h);
    } catch (const Failure& f) {
      unwritten.push_back({h.name, f.number, h.entries});
    }
  }
  // One sync of the directory makes all its renames durable.
  for (const auto& [dir, files] : written) {
    try {
      fs_.sync_directory_of(files.front()->name);
    } catch (const Failure& f) {
      std::int64_t entries = 0;
      for (const Held* h : files) entries += h->entries;
      unwritten.push_back({files.front()->name, f.number, entries});
    }
  }
  return unwritten;
}

}  // namespace plovan
