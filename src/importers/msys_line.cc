#include "importers/msys_line.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "entry/hier_lookup.h"
#include "importers/text_line.h"
#include "platform/text.h"
#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan {

namespace {

// "Q~" and a home board of at least 3 characters, with its blank.
constexpr std::size_t kShortestBoardField = 6;

// A line this long holds every column, up to the last digits of its date.
constexpr std::size_t kFullLength = 62;

// The part of |line| that holds its columns. A full-length line keeps every
// byte before its line end (its LF and a CR before that), a stray CR inside
// a column too: filing makes that a blank. A shorter line ends at its first
// CR or LF, so that the columns it lacks are empty rather than taken from
// its line end.
std::string_view columns_of(std::string_view line) {
  std::string_view body = line;
  if (body.ends_with('\n')) body.remove_suffix(1);
  if (body.ends_with('\r')) body.remove_suffix(1);
  if (body.size() >= kFullLength) return body;
  return body.substr(0, std::min(line_break_at(body), body.size()));
}

// Columns |first| to |last| (from 1) of |body|; what the line lacks is empty.
constexpr std::string_view columns(std::string_view body, std::size_t first, std::size_t last) {
  if (first > body.size()) return {};
  return {body.data() + first - 1, std::min(last - first + 1, body.size() - first + 1)};
}

// Copies |value| to |to|: a whole column of |kWidth| bytes in a few moves,
// a shorter one (a short line's last) byte count by byte count.
template <std::size_t kWidth>
void copy_column(char* to, std::string_view value) {
  if (value.size() == kWidth) {
    std::memcpy(to, value.data(), kWidth);
  } else if (!value.empty()) {
    std::memcpy(to, value.data(), value.size());
  }
}

// The length of |value| without its trailing blanks, found eight bytes at
// a time: the last byte that is no blank is the highest that differs.
std::size_t without_trailing_blanks(std::string_view value) {
  constexpr std::uint64_t kBlanks = 0x2020202020202020;
  std::size_t n = value.size();
  // The highest differing byte is the last one only on a little-endian machine.
  for (; std::endian::native == std::endian::little && n >= 8; n -= 8) {
    std::uint64_t eight = 0;
    std::memcpy(&eight, value.data() + n - 8, 8);
    if (std::uint64_t differs = eight ^ kBlanks; differs != 0) {
      return n - static_cast<std::size_t>(std::countl_zero(differs)) / 8;
    }
  }
  while (n > 0 && value[n - 1] == ' ') --n;
  return n;
}

// |f| becomes |tag|, columns |kFirst| to |kLast| of |body| without their
// trailing blanks, and one blank; or, with |unknown_is_empty|, the empty
// text when they hold a "?". Formed on the stack and assigned at once, so
// an entry read line after line keeps its fields' storage.
template <std::size_t kFirst, std::size_t kLast>
void set_column(std::string& f, const char (&tag)[3], std::string_view body, bool unknown_is_empty = false) {
  constexpr std::size_t kWidth = kLast - kFirst + 1;
  const std::string_view value = columns(body, kFirst, kLast);
  if (unknown_is_empty && value.find('?') != std::string_view::npos) {
    f.clear();
    return;
  }
  char formed[2 + kWidth + 1];
  formed[0] = tag[0];
  formed[1] = tag[1];
  copy_column<kWidth>(formed + 2, value);
  std::size_t n = without_trailing_blanks(value);
  formed[2 + n] = ' ';
  f.assign(formed, 2 + n + 1);
}

// The month 1 to 12 of a three-letter name in any case, or 0: its three
// letters, upper-cased, packed and compared with each month's.
int month_of(std::string_view name) {
  if (name.size() != 3) return 0;
  constexpr auto packed = [](char a, char b, char c) {
    return static_cast<std::uint32_t>(static_cast<unsigned char>(a)) << 16 |
           static_cast<std::uint32_t>(static_cast<unsigned char>(b)) << 8 | static_cast<unsigned char>(c);
  };
  static constexpr std::uint32_t kMonths[12] = {
      packed('J', 'A', 'N'), packed('F', 'E', 'B'), packed('M', 'A', 'R'), packed('A', 'P', 'R'),
      packed('M', 'A', 'Y'), packed('J', 'U', 'N'), packed('J', 'U', 'L'), packed('A', 'U', 'G'),
      packed('S', 'E', 'P'), packed('O', 'C', 'T'), packed('N', 'O', 'V'), packed('D', 'E', 'C')};
  const std::uint32_t key = packed(upper_key(name[0]), upper_key(name[1]), upper_key(name[2]));
  for (int m = 0; m < 12; ++m) {
    if (kMonths[m] == key) return m + 1;
  }
  return 0;
}

}  // namespace

std::string month_number(std::string_view name) {
  int m = month_of(name);
  if (m == 0) m = 1;
  return {static_cast<char>('0' + m / 10), static_cast<char>('0' + m % 10)};
}

void take_msys_line(std::string_view line, WpEntry& e) {
  std::string_view body = columns_of(line);
  set_column<1, 7>(e.C, "C~", body);
  set_column<8, 17>(e.N, "N~", body, true);
  set_column<19, 38>(e.L, "L~", body, true);
  set_column<40, 46>(e.Z, "Z~", body, true);
  set_column<47, 53>(e.Q, "Q~", body);
  // O~, the year, the month's number, the day and one blank.
  char o[9] = {'O', '~'};
  std::size_t n = 2;
  std::string_view year = columns(body, 54, 55);
  copy_column<2>(o + n, year);
  n += year.size();
  int month = month_of(columns(body, 57, 59));
  if (month == 0) month = 1;
  o[n++] = static_cast<char>('0' + month / 10);
  o[n++] = static_cast<char>('0' + month % 10);
  std::string_view day = columns(body, 61, 62);
  copy_column<2>(o + n, day);
  n += day.size();
  o[n++] = ' ';
  e.O.assign(o, n);
  e.E.clear();
}

void read_msys_line(Program& p, ImportSource& source) {
  if (!next_text_line(p, source)) {
    finish_entry(p);
    return;
  }
  p.arm(Response::SKIP_ENTRY);
  take_msys_line(p.SOURCE_LINE, p.entry);
  if (p.entry.Q.size() < kShortestBoardField) {
    finish_entry(p);
    return;
  }
  lookup_hier_address(p);
  if (p.entry.Q.size() < kShortestBoardField) {
    finish_entry(p);
    return;
  }
  p.arm(Response::ERROR_SCREEN);
  file_entry(p);
}

}  // namespace plovan
