#include "wpdb/wp_file.h"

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
  for (const std::string& tmp : p.fs.temporaries_beside(p.ZQWPAG_DIR)) remove_temporary(p.fs, tmp);
}

void WpFile::write_growing(std::string content) {
  ++held_.entries;
  files_.change(held_, std::move(content));
}

void WpFile::append(std::string_view bytes) {
  held_.text.append(bytes);
  ++held_.entries;
  files_.edited(held_);
}

void WpFile::replace_range(std::size_t at, std::size_t end, std::string_view line) {
  held_.lines.replacing(held_.text, at, end, line);
  held_.text.replace(at, end - at, line);
  ++held_.entries;
  files_.edited(held_);
}

bool over_capacity(const Program& p, std::int64_t length) {
  return length >= kEmptyWpFile && p.WP_FILE_SIZE < length;
}

}  // namespace plovan
