/*
 * Passes file operations on to another file system and works out from their failures which entries
 * were not filed. A failure is noted by failed() and thrown on, so callers behave as without the
 * watch. An entry that meets one is first held as pending; settle() decides later, from the run
 * count, the armed response and the tally, whether it was lost. That decision is made at the next
 * open, the next failure in the WP directory or in take_failed(), so attach() has to come before
 * the filing and take_failed() after it.
 */
#include "plovan_wp/filing_watch.h"

#include "platform/failure.h"
#include "platform/text.h"
#include "shell/program.h"

namespace plovan::wp {

namespace {

// A file whose operations it watches for |watch|.
class WatchedFile : public File {
 public:
  WatchedFile(FilingWatch& watch, std::string name, std::unique_ptr<File> inner)
      : watch_(watch), name_(std::move(name)), inner_(std::move(inner)) {}

  std::int64_t length() override {
    try {
      return inner_->length();
    } catch (const Failure& f) {
      watch_.failed(name_, f.number);
      // Thrown on unchanged: the caller still has to deal with the error, the watch just takes
      // note.
      throw;
    }
  }
  std::size_t read_at(std::int64_t pos, char* out, std::size_t n) override {
    try {
      return inner_->read_at(pos, out, n);
    } catch (const Failure& f) {
      watch_.failed(name_, f.number);
      throw;
    }
  }
  void write_at(std::int64_t pos, std::string_view data) override {
    try {
      inner_->write_at(pos, data);
    } catch (const Failure& f) {
      watch_.failed(name_, f.number);
      throw;
    }
  }
  void truncate(std::int64_t length) override {
    try {
      inner_->truncate(length);
    } catch (const Failure& f) {
      watch_.failed(name_, f.number);
      throw;
    }
  }
  std::int64_t stored_length() override {
    try {
      return inner_->stored_length();
    } catch (const Failure& f) {
      watch_.failed(name_, f.number);
      throw;
    }
  }
  void start_sync() override { inner_->start_sync(); }
  void sync() override {
    try {
      inner_->sync();
    } catch (const Failure& f) {
      watch_.failed(name_, f.number);
      throw;
    }
  }

 private:
  // A reference, so the FilingWatch must outlive the files it has opened.
  FilingWatch& watch_;
  std::string name_;
  std::unique_ptr<File> inner_;
};

}  // namespace

void FilingWatch::failed(const std::string& name, int number) {
  if (p_ == nullptr) return;
  const std::string& dir = p_->ZQWPAG_DIR;
  bool in_wp_directory = upper_cased(name.substr(0, dir.size())) == upper_cased(dir);
  // A temporary of the WP directory stands for the WP file being written.
  std::string file = in_wp_directory && !p_->wp_file.empty() ? p_->wp_file : name;
  // Kept before the test below, so last_failure() also knows failures outside the WP directory and
  // those met with another response armed.
  last_ = WatchedFailure{file, number, in_wp_directory};
  if (!in_wp_directory || p_->armed != Response::SKIP_ENTRY) return;
  // An earlier entry may still be pending; it is decided first, or this failure would be taken for
  // a repeat of that one and go unlisted.
  settle();
  if (pending_) return;  // the entry's first failure is the one named
  pending_ = true;
  pending_run_ = p_->RUN_COUNT;
  // The mark for telling later whether the entry got filed after all. With 3 added and 1 replaced
  // it is 4: if the sum is 5 at settling, the entry was filed; if it is still 4, it failed.
  filed_at_failure_ = p_->tally.added + p_->tally.replaced;
  pending_entry_ = {p_->entry.C, file, number};
}

void FilingWatch::settle() {
  if (!pending_ || p_ == nullptr) return;
  bool same_entry = p_->RUN_COUNT == pending_run_ && p_->armed == Response::SKIP_ENTRY;
  if (same_entry) return;
  pending_ = false;
  // A failure that the filing step got over (a temporary made anew) left
  // the entry filed.
  if (p_->tally.added + p_->tally.replaced != filed_at_failure_) return;
  ++p_->tally.failed;
  failed_.push_back(pending_entry_);
}

std::vector<FailedEntry> FilingWatch::take_failed() {
  // Within the same run settle() would go on waiting. Setting the run count to -1 makes it differ
  // from RUN_COUNT, which forces the decision.
  if (pending_ && p_ != nullptr && p_->armed == Response::SKIP_ENTRY) {
    // The job ended within the entry: settled as it stands.
    pending_run_ = -1;
  }
  settle();
  // Moving the list out leaves failed_ empty, so a later call does not give the same entries
  // again.
  return std::move(failed_);
}

std::unique_ptr<File> FilingWatch::open(const std::string& name, OpenMode mode) {
  // Must come before the next entry is filed: its addition to the tally would otherwise look as if
  // the pending entry had been filed, and that failure would go uncounted.
  settle();
  try {
    return std::make_unique<WatchedFile>(*this, name, inner_.open(name, mode));
  } catch (const Failure& f) {
    // A WP file that is not there yet is looked for first; no failure.
    if (f.number != error::kFileNotFound) failed(name, f.number);
    throw;
  }
}

void FilingWatch::remove(const std::string& name) {
  try {
    inner_.remove(name);
  } catch (const Failure& f) {
    failed(name, f.number);
    throw;
  }
}

void FilingWatch::rename(const std::string& from, const std::string& to) {
  try {
    inner_.rename(from, to);
  } catch (const Failure& f) {
    // Noted under the new name, the file that was to come into being; the old one may be a mere
    // temporary.
    failed(to, f.number);
    throw;
  }
}

void FilingWatch::rename_replacing(const std::string& from, const std::string& to) {
  try {
    inner_.rename_replacing(from, to);
  } catch (const Failure& f) {
    failed(to, f.number);
    throw;
  }
}

void FilingWatch::sync_directory_of(const std::string& name) {
  try {
    inner_.sync_directory_of(name);
  } catch (const Failure& f) {
    failed(name, f.number);
    throw;
  }
}

}  // namespace plovan::wp
