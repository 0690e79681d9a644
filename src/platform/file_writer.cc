#include "platform/file_writer.h"

#include "platform/text.h"

namespace plovan {

std::string FileWriter::kept_name(const std::string& wp_dir) { return temporary_name(wp_dir + "KEPT"); }

void FileWriter::start_job(const std::string& wp_dir) {
  kept_ = kept_name(wp_dir);
  kept_exists_ = false;
  can_exchange_ = true;
  // A WP directory that takes no new file is left as it is, as the plain
  // paths leave it: its files are not written in place either.
  try {
    create_temporary(fs_, kept_);
    kept_exists_ = true;
    directory_refuses_ = false;
  } catch (const Failure&) {
    directory_refuses_ = true;
  }
}

void FileWriter::end_job() {
  dirty_page_.clear();
  directory_refuses_ = false;
  std::string kept = std::move(kept_);
  kept_.clear();
  if (kept_exists_) {
    kept_exists_ = false;
    remove_temporary(fs_, kept);
  }
}

void FileWriter::before_in_place(File& file, const std::string& name, std::int64_t page) {
  auto [it, first] = dirty_page_.try_emplace(upper_cased(name), page);
  if (first || it->second == page) return;
  file.sync();
  it->second = page;
}

std::unique_ptr<File> FileWriter::open_kept() {
  if (kept_exists_) {
    try {
      return fs_.open(kept_, OpenMode::kRewrite);
    } catch (const Failure&) {
      // Gone, or no longer a plain file: it is made anew.
    }
  }
  std::unique_ptr<File> file = create_temporary(fs_, kept_);
  kept_exists_ = true;
  return file;
}

void FileWriter::drop_kept() {
  if (!kept_exists_) return;
  kept_exists_ = false;
  remove_temporary(fs_, kept_);
}

void FileWriter::replace(const std::string& name, std::string_view content) {
  dirty_page_.erase(upper_cased(name));  // the new file is durable whole
  if (!fast_ || kept_.empty() || !can_exchange_) return replace_file(fs_, name, content);
  // A failure leaves the kept temporary as it may: it is written whole
  // again before any use.
  write_whole_durably(*open_kept(), content);
  if (!fs_.exchange(kept_, name)) {
    can_exchange_ = false;
    drop_kept();
    return replace_file(fs_, name, content);
  }
  // The next replacement writes over the old bytes that now stand at the
  // kept name: the swap must be durable before, or a power cut could leave
  // the WP file's name on them half written.
  try {
    fs_.sync_directory_of(name);
  } catch (const Failure&) {
    // The WP file is changed; its old bytes are never written over. The
    // end of the job tries the directory again and reports the failure.
    drop_kept();
  }
}

}  // namespace plovan
