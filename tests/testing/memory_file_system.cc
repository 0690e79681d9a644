/*
 * Keeps a whole file system in memory, so that code written against the file interface can run
 * without a disk and meet planned failures. Files and directories are held under one normalized
 * key, whatever case or slashes a caller uses. Open handles keep that key and look the data up
 * again at each access. Operations that can be made to fail pass through one counting check, which
 * compares the count with the planned faults and throws, cuts a write short or lets it through.
 * Changes to content draw on one rising clock, from which a file's stamp is made.
 */
#include "testing/memory_file_system.h"

#include <algorithm>

#include "platform/dos_path.h"
#include "platform/text.h"

namespace plovan {

// Holds the file's key rather than a reference to its data, so removing or replacing the file
// cannot leave the handle dangling. After a replacement the handle sees the new content. It must
// not outlive the file system it refers to.
class MemoryFile : public File {
 public:
  MemoryFile(MemoryFileSystem& fs, std::string key, std::string name, bool writable)
      : fs_(fs), key_(std::move(key)), name_(std::move(name)), writable_(writable) {}

  std::int64_t length() override {
    fs_.check(MemoryFileSystem::Op::kLength, name_);
    return static_cast<std::int64_t>(data().size());
  }
  std::size_t read_at(std::int64_t pos, char* out, std::size_t n) override {
    fs_.check(MemoryFileSystem::Op::kRead, name_);
    const std::string& d = data();
    // Tested before the cast below: as an unsigned number a negative position would be huge and
    // pass for a read beyond the end, giving 0 instead of a failure.
    if (pos < 0) throw Failure{error::kBadArgument, name_, Call::kRead};
    if (static_cast<std::size_t>(pos) >= d.size()) return 0;
    // Near the end fewer bytes come back than were asked for: 10 bytes stored, position 8 and n 5
    // give 2.
    std::size_t got = std::min(n, d.size() - static_cast<std::size_t>(pos));
    std::copy_n(d.data() + pos, got, out);
    return got;
  }
  void write_at(std::int64_t pos, std::string_view in) override {
    if (!writable_) throw Failure{error::kBadFileMode, name_, Call::kWrite};
    std::string& d = data();
    bool whole = true;
    try {
      // False means that half the data is already stored and the rest must be dropped without an
      // error.
      whole = fs_.check(MemoryFileSystem::Op::kWrite, name_, &d, pos, in);
    } catch (const Failure&) {
      touch();  // a short write changed it all the same
      throw;
    }
    if (whole) put(d, pos, in);
    touch();
  }
  void truncate(std::int64_t length) override {
    fs_.check(MemoryFileSystem::Op::kTruncate, name_);
    data().resize(static_cast<std::size_t>(length));
    touch();
  }
  // Goes round the check, so it is not counted and no planned failure can hit it.
  std::int64_t stored_length() override { return static_cast<std::int64_t>(data().size()); }
  void sync() override { fs_.check(MemoryFileSystem::Op::kSync, name_); }

  // A write beyond the end fills the gap with zero bytes: 2 bytes at position 5 of a 3-byte file
  // make it 7 long, with bytes 3 and 4 zero.
  static void put(std::string& d, std::int64_t pos, std::string_view in) {
    std::size_t p = static_cast<std::size_t>(pos);
    if (d.size() < p + in.size()) d.resize(p + in.size(), '\0');
    std::copy(in.begin(), in.end(), d.begin() + static_cast<std::ptrdiff_t>(p));
  }

 private:
  std::string& data() {
    auto it = fs_.files_.find(key_);
    // A file removed while open keeps reading as empty, as an unlinked file would.
    if (it == fs_.files_.end()) {
      // Cleared at each access, so what is written after the removal does not last until the next
      // one.
      orphan_.clear();
      return orphan_;
    }
    return it->second.data;
  }
  void touch() {
    auto it = fs_.files_.find(key_);
    if (it != fs_.files_.end()) fs_.changed(it->second);
  }
  MemoryFileSystem& fs_;
  std::string key_;
  std::string name_;
  bool writable_;
  std::string orphan_;
};

// Two spellings are the same file when their keys match: "wp/0b.wp" and "WP\0B.WP" do.
std::string MemoryFileSystem::key(const std::string& name) {
  std::string k = upper_cased(name);
  for (char& c : k)
    if (c == '/') c = '\\';
  return k;
}

// Expects a key, since only "\" and ":" are taken as separators. "WP\0B.WP" gives "WP"; "C:\X" and
// "C:X" both give "C:"; a bare name gives the empty string.
std::string MemoryFileSystem::dir_of(const std::string& k) {
  std::size_t cut = k.find_last_of("\\:");
  if (cut == std::string::npos) return "";
  std::string d = k.substr(0, cut + 1);
  while (!d.empty() && d.back() == '\\') d.pop_back();
  return d;
}

void MemoryFileSystem::add_directory(const std::string& dir) {
  std::string k = key(dir);
  while (!k.empty() && k.back() == '\\') k.pop_back();
  dirs_.insert(k);
}

// Sets up a file without counting an operation or heeding the read-only mark. A file already there
// keeps its id and the spelling of its name; only its content and version change.
void MemoryFileSystem::put(const std::string& name, const std::string& content) {
  std::string k = key(name);
  std::string d = dir_of(k);
  if (!d.empty()) dirs_.insert(d);
  auto it = files_.find(k);
  if (it == files_.end()) {
    changed(files_[k] = Stored{name, content}, true);
  } else {
    it->second.data = content;
    changed(it->second);
  }
}

// The id is the clock's value at creation, and the clock only rises, so a file removed and created
// again under its old name gets a different id.
void MemoryFileSystem::changed(Stored& f, bool created) {
  f.version = ++clock_;
  if (created) f.id = static_cast<std::uint64_t>(clock_);
}

std::optional<FileStamp> MemoryFileSystem::stamp(const std::string& name) {
  auto it = files_.find(key(name));
  if (it == files_.end()) return std::nullopt;
  const Stored& f = it->second;
  return FileStamp{f.id, static_cast<std::int64_t>(f.data.size()), f.version, 0};
}

std::string MemoryFileSystem::content(const std::string& name) const {
  auto it = files_.find(key(name));
  return it == files_.end() ? std::string() : it->second.data;
}

bool MemoryFileSystem::has(const std::string& name) const { return files_.count(key(name)) > 0; }

std::vector<std::string> MemoryFileSystem::names() const {
  std::vector<std::string> out;
  for (const auto& [k, f] : files_) out.push_back(f.name);
  return out;
}

void MemoryFileSystem::make_read_only(const std::string& name) {
  auto it = files_.find(key(name));
  if (it != files_.end()) it->second.read_only = true;
}

void MemoryFileSystem::make_link(const std::string& name) {
  auto it = files_.find(key(name));
  if (it != files_.end()) it->second.link = true;
}

bool MemoryFileSystem::is_link(const std::string& name) {
  auto it = files_.find(key(name));
  return it != files_.end() && it->second.link;
}

// |nth| counts from now, 1 being the next call: with 2 writes done, nth 1 is stored as 3, and the
// check that raises the count to 3 meets it.
void MemoryFileSystem::fail(Op op, int number, int nth, bool short_write) {
  plan_.push_back({op, counts_[op] + nth, number, short_write});
}

int MemoryFileSystem::count(Op op) const {
  auto it = counts_.find(op);
  return it == counts_.end() ? 0 : it->second;
}

// The write stores only its first half yet reports success.
void MemoryFileSystem::lie_on_write(int nth) {
  plan_.push_back({Op::kWrite, counts_[Op::kWrite] + nth, 0, true, true});
}

namespace {

// The call that operation |op| stands for.
Call call_of(MemoryFileSystem::Op op) {
  using Op = MemoryFileSystem::Op;
  switch (op) {
    case Op::kOpen:
      return Call::kOpen;
    case Op::kLength:
    case Op::kRead:
      return Call::kRead;
    case Op::kWrite:
    case Op::kTruncate:
      return Call::kWrite;
    case Op::kRemove:
      return Call::kRemove;
    case Op::kRename:
      return Call::kRename;
    case Op::kSync:
    case Op::kSyncDirectory:
      return Call::kSync;
    case Op::kLock:
      return Call::kLock;
  }
  return Call::kNone;
}

}  // namespace

bool MemoryFileSystem::check(Op op, const std::string& name, std::string* data, std::int64_t pos,
                             std::string_view write) {
  int n = ++counts_[op];
  // At most one plan is used per call, and it is spent. The loop is left straight after the erase,
  // which may invalidate the iterator.
  for (auto it = plan_.begin(); it != plan_.end(); ++it) {
    if (it->op == op && it->at == n) {
      Planned p = *it;
      plan_.erase(it);
      // Half is rounded down: of 5 bytes, 2 are stored. Operations that pass no data ignore the
      // short write.
      if (p.short_write && data != nullptr) MemoryFile::put(*data, pos, write.substr(0, write.size() / 2));
      if (p.lie) return false;
      throw Failure{p.number, name, call_of(op)};
    }
  }
  return true;
}

std::unique_ptr<File> MemoryFileSystem::open(const std::string& name, OpenMode mode) {
  check(Op::kOpen, name);
  auto fail = [&](int number) { return Failure{number, name, Call::kOpen}; };
  if (name.empty()) throw fail(error::kBadFileName);
  std::string k = key(name);
  std::string d = dir_of(k);
  // The current directory and a drive's root need no entry in |dirs_|; any other directory must
  // have been added first.
  if (!d.empty() && d.back() != ':' && dirs_.count(d) == 0) throw fail(error::kPathNotFound);
  // A directory is no file: it is there, but cannot be opened as one.
  if (dirs_.count(k) > 0)
    throw fail(mode == OpenMode::kCreateNew ? error::kFileExists : error::kPathFileAccess);
  auto it = files_.find(k);
  if (mode == OpenMode::kRead) {
    if (it == files_.end()) throw fail(error::kFileNotFound);
    return std::make_unique<MemoryFile>(*this, k, name, false);
  }
  if (it != files_.end() && mode == OpenMode::kCreateNew) throw fail(error::kFileExists);
  if (it == files_.end() && mode == OpenMode::kReadWrite) throw fail(error::kFileNotFound);
  if (it != files_.end() && it->second.read_only) throw fail(error::kPermissionDenied);
  // Only a mode that may create gets here with the file missing. An existing file is opened with
  // its content kept.
  if (it == files_.end()) changed(files_[k] = Stored{name, ""}, true);
  return std::make_unique<MemoryFile>(*this, k, name, true);
}

bool MemoryFileSystem::exists(const std::string& name) { return has(name); }

void MemoryFileSystem::make_directory(const std::string& name) {
  std::string k = key(name);
  while (!k.empty() && k.back() == '\\') k.pop_back();
  if (files_.count(k) > 0) throw Failure{error::kFileExists, name, Call::kOpen};
  std::string d = dir_of(k);
  if (!d.empty() && d.back() != ':' && dirs_.count(d) == 0)
    throw Failure{error::kPathNotFound, name, Call::kOpen};
  dirs_.insert(k);
}

void MemoryFileSystem::remove(const std::string& name) {
  check(Op::kRemove, name);
  // As unlink refuses a directory.
  if (dirs_.count(key(name)) > 0) throw Failure{error::kPathFileAccess, name, Call::kRemove};
  auto it = files_.find(key(name));
  if (it == files_.end()) throw Failure{error::kFileNotFound, name, Call::kRemove};
  files_.erase(it);
}

void MemoryFileSystem::rename_replacing(const std::string& from, const std::string& to) {
  check(Op::kRename, to);
  auto it = files_.find(key(from));
  if (it == files_.end()) throw Failure{error::kFileNotFound, to, Call::kRename};
  // Copied before the erase, which destroys the record. If both names have the same key, the
  // target is then not found and the file is simply stored again under the new spelling.
  Stored moved = it->second;
  files_.erase(it);
  auto target = files_.find(key(to));
  if (target != files_.end()) {
    moved.name = target->second.name;  // the old file keeps its name's case
    // The whole record is replaced, so the old target's read-only and link marks go with it, and
    // the id becomes that of the moved file.
    target->second = moved;
    changed(target->second);
  } else {
    moved.name = to;
    changed(files_[key(to)] = moved);
  }
}

bool MemoryFileSystem::same_directory(const std::string& a, const std::string& b) {
  return dir_of(key(a + "X")) == dir_of(key(b + "X"));
}

void MemoryFileSystem::sync_directory_of(const std::string& name) {
  std::string dir = dos_directory_part(name);
  check(Op::kSyncDirectory, dir.empty() ? "." : dir);
}

// Counts one hold on the directory for as long as it lives. It cannot be copied, since a second
// destructor would take the count down twice.
class MemoryLock : public DirectoryLock {
 public:
  MemoryLock(MemoryFileSystem& fs, std::string dir) : fs_(fs), dir_(std::move(dir)) { ++fs_.locks_[dir_]; }
  ~MemoryLock() override { --fs_.locks_[dir_]; }
  MemoryLock(const MemoryLock&) = delete;
  MemoryLock& operator=(const MemoryLock&) = delete;

 private:
  MemoryFileSystem& fs_;
  std::string dir_;
};

std::vector<std::string> MemoryFileSystem::files_beside(const std::string& name) {
  std::string d = dir_of(key(name + "X"));
  std::vector<std::string> names;
  for (const auto& [k, f] : files_) {
    if (dir_of(k) != d) continue;
    std::size_t cut = f.name.find_last_of("\\/:");
    names.push_back(cut == std::string::npos ? f.name : f.name.substr(cut + 1));
  }
  return names;
}

// The names come from keys and so are in upper case, without their directory.
std::vector<std::string> MemoryFileSystem::others_beside(const std::string& name) {
  std::string d = dir_of(key(name + "X"));
  std::vector<std::string> names;
  for (const std::string& dir : dirs_) {
    if (dir_of(dir) == d) names.push_back(dir.substr(dir.find_last_of("\\:") + 1));
  }
  return names;
}

// Returns an error number, or 0, instead of throwing; a missing directory is reported ahead of a
// read-only one.
int MemoryFileSystem::directory_error(const std::string& name, bool for_writing) {
  std::string d = dir_of(key(name + "X"));
  if (!d.empty() && d.back() != ':' && dirs_.count(d) == 0) return error::kPathNotFound;
  if (for_writing && read_only_dirs_.count(d) > 0) return error::kPermissionDenied;
  return 0;
}

void MemoryFileSystem::make_directory_read_only(const std::string& dir) {
  std::string k = key(dir);
  while (!k.empty() && k.back() == '\\') k.pop_back();
  read_only_dirs_.insert(k);
}

// Stands for another holder of the lock. Without |at_wait| nothing here lets it go, and attempts
// to lock keep getting null, even those that would wait.
void MemoryFileSystem::hold_lock_of(const std::string& name, std::function<void()> at_wait) {
  std::string dir = dir_of(key(name + "X"));
  ++locks_[dir];
  if (at_wait) let_go_at_wait_[dir] = std::move(at_wait);
  refused_.erase(dir);
}

bool MemoryFileSystem::locked(const std::string& name) const {
  auto it = locks_.find(dir_of(key(name + "X")));
  return it != locks_.end() && it->second > 0;
}

// A holder with an |at_wait| lets go when the caller waits, or at the second attempt without
// waiting: the first is refused and remembered in |refused_|, the next releases the hold and can
// succeed.
std::unique_ptr<DirectoryLock> MemoryFileSystem::lock_directory_of(const std::string& name, bool wait) {
  std::string dir = dos_directory_part(name + "X");
  check(Op::kLock, dir.empty() ? "." : dir);
  auto let_go = let_go_at_wait_.find(dir_of(key(name + "X")));
  if (let_go != let_go_at_wait_.end() && locked(name)) {
    if (wait || refused_.count(let_go->first) > 0) {
      // Moved out and its entry erased before the call, so that the callback may itself set up a
      // new hold on the directory.
      std::function<void()> at_wait = std::move(let_go->second);
      refused_.erase(let_go->first);
      --locks_[let_go->first];
      let_go_at_wait_.erase(let_go);
      at_wait();
    } else {
      refused_.insert(let_go->first);
    }
  }
  // Looked at again after the callback, since other holds may remain or the callback may have
  // taken a new one.
  if (locked(name)) return nullptr;
  return std::make_unique<MemoryLock>(*this, dir_of(key(name + "X")));
}

// Gives names as stored, directory included, unlike the other two listings.
std::vector<std::string> MemoryFileSystem::temporaries_beside(const std::string& name) {
  std::string d = dir_of(key(name + "X"));
  std::vector<std::string> out;
  for (const auto& [k, f] : files_) {
    if (dir_of(k) == d && is_temporary_name(k)) out.push_back(f.name);
  }
  return out;
}

}  // namespace plovan
