#include "platform/held_files.h"

#include <set>
#include <stdexcept>

#include "platform/dos_path.h"
#include "platform/durable_replace.h"
#include "platform/text.h"

namespace plovan {

namespace {
constexpr std::size_t kRoomToGrow = 4096;
}  // namespace

HeldFiles::Held& HeldFiles::touch(const std::string& name) {
  // Every change is written at a job's end: one outside a job would be lost.
  if (!in_job_) throw std::logic_error("a WP file touched outside a job: " + name);
  if (Held* known = find(name)) return *known;
  std::string key = upper_cased(name);
  Held held;
  held.name = name;
  std::unique_ptr<File> file;
  try {
    file = fs_.open(name, OpenMode::kReadWrite);
  } catch (const Failure& f) {
    // A WP file not there yet is made when the job ends; a missing
    // directory fails as any open does.
    if (f.number != error::kFileNotFound) throw;
    held.changed = true;
  }
  // Room for the lines a job adds, so that its first one does not copy the
  // whole file into a larger string.
  if (file) held.text = file->read_all(kRoomToGrow);
  Held& kept = held_.emplace(std::move(key), std::move(held)).first->second;
  spelled_.emplace(name, &kept);
  return kept;
}

HeldFiles::Held* HeldFiles::find(const std::string& name) {
  if (auto it = spelled_.find(name); it != spelled_.end()) return it->second;
  auto it = held_.find(upper_cased(name));
  if (it == held_.end()) return nullptr;
  spelled_.emplace(name, &it->second);  // the map's copies stay where they are until the job ends
  return &it->second;
}

const HeldFiles::Held* HeldFiles::held(const std::string& name) const {
  auto it = held_.find(upper_cased(name));
  return it == held_.end() ? nullptr : &it->second;
}

HeldFiles::Held* HeldFiles::held(const std::string& name) { return find(name); }

bool HeldFiles::exists(const std::string& name) {
  if (find(name) != nullptr) return true;
  if (missing_.count(name) != 0) return false;
  if (fs_.exists(name)) return true;
  if (in_job_) missing_.insert(name);
  return false;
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

void HeldFiles::edited(Held& held) { held.changed = true; }

HeldFiles::EndReport HeldFiles::end_job() {
  in_job_ = false;
  std::map<std::string, Held> held = std::move(held_);
  held_.clear();
  spelled_.clear();
  missing_.clear();
  std::vector<const Held*> changed;
  std::vector<Replacing> files;
  for (const auto& [key, h] : held) {
    if (!h.changed) continue;
    changed.push_back(&h);
    files.push_back({h.name, h.text});
  }
  EndReport report;
  std::set<std::string> unsynced;  // the directories told of
  for (const NotReplaced& n : replace_files(fs_, files)) {
    const Held& h = *changed[n.index];
    if (!n.replaced) {
      report.unwritten.push_back({h.name, n.failure, h.entries, n.left_temporary});
    } else if (unsynced.insert(dos_directory_part(h.name)).second) {
      report.unsynced.push_back(n.failure);
    }
  }
  return report;
}

}  // namespace plovan
