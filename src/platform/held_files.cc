#include "platform/held_files.h"

#include "platform/dos_path.h"
#include "platform/text.h"

namespace plovan {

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

const HeldFiles::Held* HeldFiles::held(const std::string& name) const {
  auto it = held_.find(upper_cased(name));
  return it == held_.end() ? nullptr : &it->second;
}

std::vector<const HeldFiles::Held*> HeldFiles::held_files() const {
  std::vector<const Held*> files;
  for (const auto& [key, held] : held_) files.push_back(&held);
  return files;
}

void HeldFiles::change(Held& held, std::string text) {
  if (text == held.text) return;
  held.text = std::move(text);
  held.lines.clear();
  edited(held);
}

void HeldFiles::edited(Held& held) {
  held.changed = true;
  if (in_job_) return;
  held.changed = false;
  write(held);
}

namespace {

// Removes temporary |tmp| after a failure; one that stays is removed by
// the next job, and the failure to show is the write's.
void drop_temporary(FileSystem& fs, const std::string& tmp) {
  try {
    remove_temporary(fs, tmp);
  } catch (const Failure&) {
  }
}

// At most this many temporaries are open at once at a job's end.
constexpr std::size_t kBatch = 64;

}  // namespace

HeldFiles::Writing HeldFiles::start_writing(const Held& held) {
  Writing w{&held, temporary_name(held.name), nullptr};
  w.file = create_temporary(fs_, w.tmp);
  try {
    auto length = static_cast<std::int64_t>(held.text.size());
    if (length > 0) w.file->write_at(0, held.text);
    // A write may report more than it stored (some file systems do on a
    // full disk): such a file is never renamed into place.
    if (w.file->stored_length() != length) throw Failure{error::kDeviceIo, w.tmp, Call::kWrite};
    w.file->start_sync();
  } catch (const Failure&) {
    w.file.reset();
    drop_temporary(fs_, w.tmp);
    throw;
  }
  return w;
}

void HeldFiles::finish_writing(Writing& w) {
  try {
    // Durable before it is renamed in, so that a power cut finds the old
    // content or the new, never an empty or torn file.
    w.file->sync();
    w.file.reset();
    fs_.rename_replacing(w.tmp, w.held->name);
  } catch (const Failure&) {
    w.file.reset();
    drop_temporary(fs_, w.tmp);
    throw;
  }
}

void HeldFiles::write(const Held& held) {
  Writing w = start_writing(held);
  finish_writing(w);
}

HeldFiles::EndReport HeldFiles::end_job() {
  in_job_ = false;
  std::map<std::string, Held> held = std::move(held_);
  held_.clear();
  std::vector<const Held*> changed;
  for (const auto& [key, h] : held)
    if (h.changed) changed.push_back(&h);
  EndReport report;
  std::vector<Unwritten>& unwritten = report.unwritten;
  std::map<std::string, std::vector<const Held*>> written;  // by directory
  // All temporaries of a batch are written before the first is made
  // durable: the disk then takes their data together.
  for (std::size_t from = 0; from < changed.size(); from += kBatch) {
    std::vector<Writing> batch;
    for (std::size_t i = from; i < changed.size() && i < from + kBatch; ++i) {
      try {
        batch.push_back(start_writing(*changed[i]));
      } catch (const Failure& f) {
        unwritten.push_back({changed[i]->name, f, changed[i]->entries});
      }
    }
    for (Writing& w : batch) {
      try {
        finish_writing(w);
        written[dos_directory_part(w.held->name)].push_back(w.held);
      } catch (const Failure& f) {
        unwritten.push_back({w.held->name, f, w.held->entries});
      }
    }
  }
  // One sync of the directory makes all its renames durable.
  for (const auto& [dir, files] : written) {
    try {
      fs_.sync_directory_of(files.front()->name);
    } catch (const Failure& f) {
      report.unsynced.push_back(f);
    }
  }
  return report;
}

}  // namespace plovan
