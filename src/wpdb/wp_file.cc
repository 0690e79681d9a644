#include "wpdb/wp_file.h"

#include <algorithm>
#include <array>
#include <iterator>

#include "platform/text.h"
#include "shell/program.h"

namespace plovan {

namespace {

// The bucket table: the second-to-last characters of each bucket digit.
struct Bucket {
  unsigned char first;
  unsigned char last;
  char digit;
};
constexpr Bucket kBuckets[] = {
    {'0', '9', '0'}, {'A', 'B', '1'}, {'C', 'E', '2'}, {'F', 'H', '3'}, {'I', 'K', '4'}, {'L', 'N', '5'},
    {'O', 'Q', '6'}, {'R', 'T', '7'}, {'U', 'W', '8'}, {'X', 'z', '9'},  // X Y Z, the six signs after them, a
                                                                         // to z
};

// The bucket table by character: asked for every entry filed.
constexpr std::array<char, 256> kDigitOf = [] {
  std::array<char, 256> digits{};
  for (const Bucket& b : kBuckets)
    for (unsigned c = b.first; c <= b.last; ++c) digits[c] = b.digit;
  return digits;
}();

// The bucket digit of a callsign's second-to-last character, or 0 for none.
char bucket_digit(unsigned char c) { return kDigitOf[c]; }

bool is_bucket_digit(char digit) {
  return std::any_of(std::begin(kBuckets), std::end(kBuckets),
                     [&](const Bucket& b) { return b.digit == digit; });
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
  // Formed at its length, its pieces copied in: the name of every entry filed.
  const std::string& dir = p.ZQWPAG_DIR;
  constexpr std::string_view kExtension = ".WP";
  std::string name(dir.size() + 1 + last.size() + kExtension.size(), ' ');
  char* at = name.data() + dir.copy(name.data(), dir.size());
  *at++ = digit;
  at += last.copy(at, last.size());
  kExtension.copy(at, kExtension.size());
  return name;
}

bool naming_rule_gives(const Program& p, std::string_view name) {
  // Matched regardless of case, as plovan opens the files. The last
  // character is a callsign's, so never a blank (trailing blanks are the
  // field's) nor one wp_file_name refuses.
  if (name.size() != 5 || upper_cased(std::string(name.substr(2))) != ".WP") return false;
  if (!is_bucket_digit(name[0]) || (p.small_format() && name[0] != '0')) return false;
  auto last = static_cast<unsigned char>(name[1]);
  return last != ' ' && !names_no_file(last);
}

void remove_leftover_temporaries(Program& p) {
  for (const std::string& tmp : p.fs.temporaries_beside(p.ZQWPAG_DIR)) remove_temporary(p.fs, tmp);
}

void WpFile::replace_as_entry(std::string content) {
  ++held_.entries;
  files_.change(held_, std::move(content));
}

void WpFile::append(std::string_view join, const WpEntry& entry) {
  held_.text.append(join);
  entry.append_line_to(held_.text);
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
