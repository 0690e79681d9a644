#include "wpdb/wp_file.h"

#include <algorithm>
#include <vector>

#include "shell/program.h"

namespace plovan {

namespace {

// The bucket digit of a callsign's second-to-last character, or 0 for none.
char bucket_digit(unsigned char c) {
  if (c >= '0' && c <= '9') return '0';
  if (c >= 'A' && c <= 'B') return '1';
  if (c >= 'C' && c <= 'E') return '2';
  if (c >= 'F' && c <= 'H') return '3';
  if (c >= 'I' && c <= 'K') return '4';
  if (c >= 'L' && c <= 'N') return '5';
  if (c >= 'O' && c <= 'Q') return '6';
  if (c >= 'R' && c <= 'T') return '7';
  if (c >= 'U' && c <= 'W') return '8';
  if (c >= 'X' && c <= 'z') return '9';  // X Y Z, the six signs after them, a to z
  return 0;
}

// A last character that would cut the name (NUL), put it in another
// directory ("/", "\\") or make a name no DOS board could hold.
bool names_no_file(unsigned char c) { return c < 32 || c == 127 || c == '/' || c == '\\'; }

// Room for a CR LF and an entry line of seven fields.
constexpr std::size_t kRoomForOneLine = 512;

}  // namespace

std::optional<std::string> wp_file_name(const Program& p, std::string_view c_field) {
  // The last three characters are the callsign's last two and the field's blank.
  if (c_field.size() < 3) return std::nullopt;
  char digit = bucket_digit(static_cast<unsigned char>(c_field[c_field.size() - 3]));
  if (digit == 0) return std::nullopt;
  if (p.small_format()) digit = '0';
  std::string_view last = c_field.substr(c_field.size() - 2);
  while (!last.empty() && last.back() == ' ') last.remove_suffix(1);
  if (!last.empty() && names_no_file(static_cast<unsigned char>(last.back()))) return std::nullopt;
  std::string name;
  name.reserve(p.ZQWPAG_DIR.size() + last.size() + 4);
  name += p.ZQWPAG_DIR;
  name += digit;
  name += last;
  name += ".WP";
  return name;
}

void remove_leftover_temporaries(Program& p) {
  std::vector<std::string> left = p.fs.temporaries_beside(p.ZQWPAG_DIR);
  if (left.empty()) return;
  // A run killed in a job leaves its temporary, and may have left changes
  // written in place that are not durable yet: a power cut could keep a
  // change of this job in another page without them.
  // The WP directory is a plain prefix: "C:\ZQ\WP" makes C:\ZQ\WP1C.WP, a
  // file of C:\ZQ\, listed there as "WP1C.WP".
  std::string dir = p.ZQWPAG_DIR.substr(0, p.ZQWPAG_DIR.find_last_of("\\/:") + 1);
  for (const std::string& name : p.fs.files_beside(dir)) {
    std::unique_ptr<File> file;
    try {
      file = p.fs.open(dir + name, OpenMode::kRead);
    } catch (const Failure&) {
      continue;  // a file the program cannot read it has not written
    }
    file->sync();
  }
  for (const std::string& tmp : left) remove_temporary(p.fs, tmp);
}

WpFile::WpFile(FileWriter& writer, std::string name)
    : writer_(writer), name_(std::move(name)), file_(writer_.fs().open(name_, OpenMode::kReadWriteCreate)) {}

std::int64_t WpFile::length() {
  if (length_ < 0) length_ = file_->length();
  return length_;
}

std::string WpFile::read_whole() {
  std::size_t n = static_cast<std::size_t>(length());
  std::string text;
  text.reserve(n + kRoomForOneLine);  // an appended line needs no second allocation
  text.resize(n);
  text.resize(file_->read_at(0, text.data(), n));
  return text;
}

namespace {

// The bytes [from, from + n) lie within one page.
bool one_page(std::size_t from, std::size_t n) {
  auto page = static_cast<std::size_t>(WpFile::kPage);
  return n > 0 && from / page == (from + n - 1) / page;
}

}  // namespace

void WpFile::write_growing(std::string_view content) {
  // The 1 to 4 bytes of a file counted as empty are not part of the new
  // content: only a replacement takes them away.
  auto old = static_cast<std::size_t>(length());
  bool known = old == 0 || old >= static_cast<std::size_t>(kEmptyWpFile);
  if (writer_.in_place() && known && one_page(old, content.size() - old))
    return write_in_place(content.substr(0, old), old, content.substr(old));
  replace(content);
}

void WpFile::replace_range(std::string_view text, std::size_t at, std::size_t end, std::string_view line) {
  if (writer_.in_place() && line.size() >= end - at) {
    std::string_view old_line = text.substr(at, end - at);
    // Only the bytes that differ are written: of a line of the same length
    // often just its date.
    std::size_t same = 0;
    while (same < old_line.size() && old_line[same] == line[same]) ++same;
    if (line.size() == old_line.size()) {
      std::size_t last = line.size();
      while (last > same && old_line[last - 1] == line[last - 1]) --last;
      if (same == last) return file_.reset();  // nothing changes
      if (one_page(at + same, last - same))
        return write_in_place(text, at + same, line.substr(same, last - same));
    } else if (one_page(at + same, line.size() - same + (text.size() - end))) {
      // A longer line moves the rest of the file along with it.
      std::string bytes;
      bytes.reserve(line.size() - same + (text.size() - end));
      bytes.append(line.substr(same));
      bytes.append(text.substr(end));
      return write_in_place(text, at + same, bytes);
    }
  }
  std::string content;
  content.reserve(at + line.size() + (text.size() - end));
  content.append(text.substr(0, at));
  content.append(line);
  content.append(text.substr(end));
  replace(content);
}

void WpFile::write_in_place(std::string_view old, std::size_t from, std::string_view bytes) {
  writer_.before_in_place(*file_, name_, static_cast<std::int64_t>(from) / kPage);
  auto length = static_cast<std::int64_t>(std::max(old.size(), from + bytes.size()));
  try {
    file_->write_at(static_cast<std::int64_t>(from), bytes);
    // A write that reports more than it stored is a failed write.
    if (file_->stored_length() != length) throw Failure{error::kDeviceIo};
  } catch (const Failure&) {
    // A short write leaves part of the change behind it: put the old bytes
    // back and cut the file to its old length, or, if even that fails, put
    // the old content back whole.
    try {
      if (from < old.size()) file_->write_at(static_cast<std::int64_t>(from), old.substr(from, bytes.size()));
      file_->truncate(static_cast<std::int64_t>(old.size()));
    } catch (const Failure&) {
      file_.reset();
      try {
        writer_.replace(name_, old);
      } catch (const Failure&) {
        // Nothing more can be done.
      }
    }
    file_.reset();
    throw;
  }
  file_.reset();
}

void WpFile::replace(std::string_view content) {
  file_.reset();  // the old file is not held open while it is swapped
  writer_.replace(name_, content);
}

}  // namespace plovan
