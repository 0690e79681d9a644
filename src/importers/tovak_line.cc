#include "importers/tovak_line.h"

#include <algorithm>
#include <array>

#include "importers/text_line.h"
#include "shell/program.h"
#include "wpdb/filing.h"

namespace plovan {

namespace {

constexpr std::size_t npos = std::string_view::npos;
constexpr int kSeparators = 11;

// A field 1 such as "-1" or "12-3": a "-" and nothing above "@", so no
// callsign.
bool dash_without_letters(std::string_view field) {
  return field.find('-') != npos &&
         std::none_of(field.begin(), field.end(), [](char c) { return static_cast<unsigned char>(c) > '@'; });
}

void leave_out_if_unknown(std::string& field) {
  if (field.size() > 2 && field[2] == '?') field.clear();
}

// |f| becomes |tag|, |value|, |more| and one blank: assigned in place, so an
// entry read line after line keeps its fields' storage.
}  // namespace

bool take_tovak_line(std::string_view line, WpEntry& e) {
  std::size_t first_blank = line.find(' ');
  std::string_view field1 = first_blank == npos ? std::string_view{} : line.substr(0, first_blank);
  if (dash_without_letters(field1)) return false;
  std::size_t dot = field1.find('.');
  if (dot == npos || dot == 0) return false;
  form_field(e.C, "C~", field1.substr(0, dot));

  // Separator k is the k-th blank after the first "."; field k lies between
  // separators k - 1 and k, field 12 runs on to the carriage return.
  std::array<std::size_t, kSeparators + 1> sep{};
  std::size_t from = dot;
  for (int k = 1; k <= kSeparators; ++k) {
    sep[k] = line.find(' ', from);
    if (sep[k] == npos) return false;
    from = sep[k] + 1;
  }
  std::size_t cr = line.find('\r', from);
  if (cr == npos) return false;
  auto field = [&](int k) {
    std::size_t end = k == kSeparators + 1 ? cr : sep[k];
    return line.substr(sep[k - 1] + 1, end - sep[k - 1] - 1);
  };

  form_field(e.O, "O~", field(3));
  form_field(e.Q, "Q~", field(9), field1.substr(dot));
  form_field(e.N, "N~", field(11));
  form_field(e.Z, "Z~", field(10));
  form_field(e.L, "L~", field(12));
  e.E.clear();
  if (e.O.size() != 9) return false;  // the date is exactly YYMMDD
  leave_out_if_unknown(e.N);
  leave_out_if_unknown(e.Z);
  leave_out_if_unknown(e.L);
  return true;
}

void read_tovak_line(Program& p, ImportSource& source) {
  if (!next_text_line(p, source)) {
    finish_entry(p);
    return;
  }
  p.arm(Response::SKIP_ENTRY);
  if (!take_tovak_line(p.SOURCE_LINE, p.entry)) {
    finish_entry(p);
    return;
  }
  p.arm(Response::ERROR_SCREEN);
  file_entry(p);
}

}  // namespace plovan
