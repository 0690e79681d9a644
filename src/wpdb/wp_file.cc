#include "wpdb/wp_file.h"

#include <algorithm>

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

// A change within one page of a WP file is written in place in one write.
constexpr std::int64_t kPage = 4096;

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
  for (const std::string& tmp : p.fs.temporaries_beside(p.ZQWPAG_DIR + "0A.WP")) remove_temporary(p.fs, tmp);
}

WpFile::WpFile(FileSystem& fs, std::string name, bool in_place)
    : fs_(fs),
      name_(std::move(name)),
      in_place_(in_place),
      file_(fs_.open(name_, OpenMode::kReadWriteCreate)) {}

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

void WpFile::write_growing(std::string_view content) {
  // The 1 to 4 bytes of a file counted as empty are not part of the new
  // content: only a replacement takes them away.
  std::int64_t old = length();
  // A write that stays within one page of the file is copied whole or not
  // at all, even when the program is killed or the power fails; one that
  // crosses a page boundary could be cut there, so it takes the
  // replacement. So does one that begins a new page: a power cut could keep
  // that page and the new length without the last lines of the page
  // before, which need not be on the disk yet.
  std::int64_t added = static_cast<std::int64_t>(content.size()) - old;
  bool one_page = old % kPage + added <= kPage && (old == 0 || old % kPage != 0);
  if (in_place_ && one_page && (old == 0 || old >= kEmptyWpFile)) return append(content);
  replace(content);
}

void WpFile::append(std::string_view content) {
  std::int64_t old = length();
  std::string_view tail = content.substr(static_cast<std::size_t>(old));
  try {
    file_->write_at(old, tail);
    // A write that reports more than it stored is a failed write.
    if (file_->stored_length() != static_cast<std::int64_t>(content.size())) throw Failure{error::kDeviceIo};
  } catch (const Failure&) {
    // A short write leaves part of the line behind it: cut it off again, or,
    // if even that fails, put the old content back whole.
    try {
      file_->truncate(old);
    } catch (const Failure&) {
      file_.reset();
      try {
        replace_file(fs_, name_, content.substr(0, static_cast<std::size_t>(old)));
      } catch (const Failure&) {
        // Nothing more can be done.
      }
    }
    file_.reset();
    throw;
  }
  file_.reset();
}

void WpFile::rewrite(std::string_view old, std::string_view content) {
  if (in_place_ && content.size() >= old.size()) {
    // The changed bytes: from the first that differs to the last that
    // differs, or to the new end when the bytes after the line move.
    std::size_t first = 0;
    while (first < old.size() && old[first] == content[first]) ++first;
    std::size_t end = content.size();
    if (content.size() == old.size()) {
      while (end > first && old[end - 1] == content[end - 1]) --end;
    }
    if (first == end) return file_.reset();  // nothing changes
    constexpr auto kPageBytes = static_cast<std::size_t>(kPage);
    if (first / kPageBytes == (end - 1) / kPageBytes) return overwrite(old, content, first, end);
  }
  replace(content);
}

void WpFile::overwrite(std::string_view old, std::string_view content, std::size_t first, std::size_t end) {
  try {
    file_->write_at(static_cast<std::int64_t>(first), content.substr(first, end - first));
    if (file_->stored_length() != static_cast<std::int64_t>(content.size())) throw Failure{error::kDeviceIo};
  } catch (const Failure&) {
    // Part of the new bytes may stand in the file: the old ones go back, or,
    // if even that fails, the old content as a whole new file.
    try {
      file_->write_at(static_cast<std::int64_t>(first), old.substr(first, std::min(end, old.size()) - first));
      if (old.size() < content.size()) file_->truncate(static_cast<std::int64_t>(old.size()));
    } catch (const Failure&) {
      file_.reset();
      try {
        replace_file(fs_, name_, old);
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
  file_.reset();  // the old file is not held open while it is renamed over
  replace_file(fs_, name_, content);
}

}  // namespace plovan
