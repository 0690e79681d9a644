#include "platform/durable_replace.h"

#include <map>
#include <optional>
#include <utility>

#include "platform/dos_path.h"

namespace plovan {

namespace {

// How many names a temporary may take: NAME.~TMP, then NAME.1.~TMP and on.
constexpr int kTemporaryNames = 10;

std::string nth_temporary_name(const std::string& name, int n) {
  return n == 0 ? temporary_name(name) : temporary_name(name + "." + std::to_string(n));
}

}  // namespace

Replacement::Replacement(FileSystem& fs, std::string name) : fs_(&fs), name_(std::move(name)) {
  // True when the temporary is made; false when something stands at its name.
  auto create = [this] {
    try {
      file_ = fs_->open(tmp_, OpenMode::kCreateNew);
      made_ = true;
      return true;
    } catch (const Failure& f) {
      if (f.number != error::kFileExists) throw;
      return false;
    }
  };
  for (int n = 0; n < kTemporaryNames; ++n) {
    tmp_ = nth_temporary_name(name_, n);
    if (create()) return;
    // A temporary a killed run left, or a link or FIFO planted there, goes;
    // a directory cannot, and the next name is tried.
    try {
      fs_->remove(tmp_);
    } catch (const Failure&) {
      continue;
    }
    if (create()) return;
  }
  throw Failure{error::kFileExists, temporary_name(name_), Call::kOpen};
}

Replacement::Replacement(Replacement&& other) noexcept
    : fs_(other.fs_),
      name_(std::move(other.name_)),
      tmp_(std::move(other.tmp_)),
      file_(std::move(other.file_)),
      made_(std::exchange(other.made_, false)),
      length_(other.length_),
      cause_(std::move(other.cause_)) {}

Replacement::~Replacement() {
  try {
    drop();
  } catch (const Failure&) {
    // Left for the sweep of the next job; a caller that must tell of it
    // abandons first.
  }
}

void Replacement::drop() {
  if (!file_ && !made_) return;
  file_.reset();
  made_ = false;
  remove_temporary(*fs_, tmp_);
}

void Replacement::abandon() { drop(); }

void Replacement::failed(Failure& f) {
  if (f.file.empty()) f.file = tmp_;
  cause_ = f;
  // A temporary that stays is told by the failure of its removal.
  drop();
}

void Replacement::append(std::string_view data) {
  try {
    if (!data.empty()) file_->write_at(length_, data);
    length_ += static_cast<std::int64_t>(data.size());
  } catch (Failure& f) {
    failed(f);
    throw;
  }
}

void Replacement::start_sync() { file_->start_sync(); }

void Replacement::put_in_place() {
  try {
    // A write may report more than it stored (some file systems do on a
    // full disk): such a file is never renamed into place.
    if (file_->stored_length() != length_) throw Failure{error::kDeviceIo, tmp_, Call::kWrite};
    // Durable before it is renamed in, so that a power cut finds the old
    // content or the new, never an empty or torn file.
    file_->sync();
    file_.reset();
    fs_->rename_replacing(tmp_, name_);
    made_ = false;
  } catch (Failure& f) {
    failed(f);
    throw;
  }
}

void Replacement::commit() {
  put_in_place();
  fs_->sync_directory_of(name_);
}

void replace_file(FileSystem& fs, const std::string& name, std::string_view content) {
  replace_file(fs, name, {content});
}

void replace_file(FileSystem& fs, const std::string& name, std::initializer_list<std::string_view> pieces) {
  Replacement r(fs, name);
  for (std::string_view piece : pieces) r.append(piece);
  r.commit();
}

namespace {

// At most this many temporaries are open at once.
constexpr std::size_t kBatch = 64;

// The failure of file |index|: |f|, or when |f| is the removal of a
// temporary that stays, the failure it was removed after, and the temporary.
NotReplaced not_replaced(std::size_t index, const Failure& f, const std::optional<Replacement>& r) {
  if (r && r->dropped_after() != nullptr && f.call == Call::kRemove)
    return {index, *r->dropped_after(), false, f.file};
  return {index, f, false, ""};
}

}  // namespace

std::vector<NotReplaced> replace_files(FileSystem& fs, const std::vector<Replacing>& files) {
  std::vector<NotReplaced> failed;
  std::map<std::string, std::vector<std::size_t>> written;  // by directory
  for (std::size_t from = 0; from < files.size(); from += kBatch) {
    std::vector<std::pair<std::size_t, std::optional<Replacement>>> batch;
    for (std::size_t i = from; i < files.size() && i < from + kBatch; ++i) {
      std::optional<Replacement> r;
      try {
        r.emplace(fs, files[i].name);
        r->append(files[i].content);
        r->start_sync();
        batch.emplace_back(i, std::move(r));
      } catch (const Failure& f) {
        failed.push_back(not_replaced(i, f, r));
      }
    }
    for (auto& [i, r] : batch) {
      try {
        r->put_in_place();
        written[dos_directory_part(files[i].name)].push_back(i);
      } catch (const Failure& f) {
        failed.push_back(not_replaced(i, f, r));
      }
    }
  }
  // One sync of the directory makes all its renames durable.
  for (const auto& [dir, indexes] : written) {
    try {
      fs.sync_directory_of(files[indexes.front()].name);
    } catch (const Failure& f) {
      for (std::size_t i : indexes) failed.push_back({i, f, true, ""});
    }
  }
  return failed;
}

}  // namespace plovan
