#include "importers/msys_line.h"

#include <algorithm>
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
std::string_view columns(std::string_view body, std::size_t first, std::size_t last) {
  if (first > body.size()) return {};
  return body.substr(first - 1, last - first + 1);
}

// |f| becomes |tag|, |value| without its trailing blanks, and one blank:
// assigned in place, so an entry read line after line keeps its fields'
// storage.
void set_field(std::string& f, std::string_view tag, std::string_view value) {
  std::size_t end = value.find_last_not_of(' ');
  value = end == std::string_view::npos ? std::string_view{} : value.substr(0, end + 1);
  // One resize and two copies: fewer instructions than an assign and two
  // appends, for the five fields of every line.
  f.resize(tag.size() + value.size() + 1);
  char* at = f.data();
  std::memcpy(at, tag.data(), tag.size());
  if (!value.empty()) std::memcpy(at + tag.size(), value.data(), value.size());
  at[tag.size() + value.size()] = ' ';
}

void leave_out_if_unknown(std::string& f) {
  if (f.find('?') != std::string::npos) f.clear();
}

}  // namespace

std::string month_number(std::string_view name) {
  static constexpr const char* kMonths[12] = {"JAN", "FEB", "MAR", "APR", "MAY", "JUN",
                                              "JUL", "AUG", "SEP", "OCT", "NOV", "DEC"};
  for (int m = 0; m < 12; ++m) {
    const char* month = kMonths[m];
    if (name.size() == 3 && upper_key(name[0]) == month[0] && upper_key(name[1]) == month[1] &&
        upper_key(name[2]) == month[2]) {
      return {static_cast<char>('0' + (m + 1) / 10), static_cast<char>('0' + (m + 1) % 10)};
    }
  }
  return "01";
}

void take_msys_line(std::string_view line, WpEntry& e) {
  std::string_view body = columns_of(line);
  set_field(e.C, "C~", columns(body, 1, 7));
  set_field(e.N, "N~", columns(body, 8, 17));
  set_field(e.L, "L~", columns(body, 19, 38));
  set_field(e.Z, "Z~", columns(body, 40, 46));
  set_field(e.Q, "Q~", columns(body, 47, 53));
  e.O.assign("O~");
  e.O += columns(body, 54, 55);
  e.O += month_number(columns(body, 57, 59));
  e.O += columns(body, 61, 62);
  e.O += ' ';
  e.E.clear();
  leave_out_if_unknown(e.N);
  leave_out_if_unknown(e.Z);
  leave_out_if_unknown(e.L);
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
