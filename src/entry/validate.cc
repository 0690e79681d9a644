#include "entry/validate.h"

#include <string_view>

#include "platform/text.h"
#include "shell/program.h"

namespace plovan {

namespace {

// A tag other than C~ at positions 1 to 3 of a line is no tag: the line
// must start with its callsign.
constexpr std::size_t kFirstTagColumn = 3;  // 0-based: position 4

// A second "~" after the tag: a separating blank is missing, or another
// field follows the L~ field on the line.
bool holds_second_tag(const std::string& field) { return field.find('~', 2) != std::string::npos; }

// Where each tag letter's tag ("C~", "Q~" ...) first occurs in a line: one
// pass over its "~"s instead of a search of the line for each tag.
struct TagPlaces {
  static constexpr std::string_view kLetters = "CQOENZL";
  std::size_t at[kLetters.size()];

  explicit TagPlaces(std::string_view line) {
    for (std::size_t& a : at) a = std::string_view::npos;
    std::size_t missing = kLetters.size();
    for (std::size_t j = line.find('~', 1); j != std::string_view::npos && missing > 0;
         j = line.find('~', j + 1)) {
      std::size_t k = kLetters.find(line[j - 1]);
      if (k != std::string_view::npos && at[k] == std::string_view::npos) {
        at[k] = j - 1;
        --missing;
      }
    }
  }
  // Where the tag of |letter| first occurs, when it may count as a tag there.
  std::size_t of(char letter, std::size_t earliest) const {
    std::size_t first = at[kLetters.find(letter)];
    return first == std::string_view::npos || first < earliest ? std::string_view::npos : first;
  }
};

// The text from |at| up to the first blank after it, or to the line's end.
std::string_view up_to_blank(std::string_view x, std::size_t at) {
  std::size_t blank = x.find(' ', at);
  return x.substr(at, (blank == std::string_view::npos ? x.size() : blank) - at);
}

void trim_controls(std::string_view& text) {
  while (!text.empty() && static_cast<unsigned char>(text.back()) <= 32) text.remove_suffix(1);
}

// |field| becomes |value| and one blank; assigned in place, so an entry
// read line after line keeps its fields' storage.
void set_field(std::string& field, std::string_view value) {
  field.assign(value);
  field += ' ';
}

// An O~, E~, N~ or Z~ field: up to the first blank, trailing tabs and the
// like trimmed, one blank added; empty without its tag.
void word_field(std::string_view x, std::size_t at, std::string& field) {
  if (at == std::string_view::npos) return field.clear();
  std::string_view value = up_to_blank(x, at);
  trim_controls(value);
  set_field(field, value);
}

// Leaves ERROR_SCREEN armed however validate_entry is left.
struct IgnoringErrors {
  explicit IgnoringErrors(Program& program) : p(program) { p.arm(Response::IGNORE_ERRORS); }
  ~IgnoringErrors() { p.arm(Response::ERROR_SCREEN); }
  Program& p;
};

}  // namespace

std::string_view EntryVerdict::reason() const {
  if (call_too_long) return "callsign over six characters";
  if (call_second_tag) return "another tag run into the C~ field";
  if (call_no_digit) return "Bad callsign: no digit in the callsign";
  if (q_second_tag) return "another tag run into the Q~ field";
  if (q_no_digit) return "Bad QTH: no digit in the home board's first six characters";
  if (field_second_tag) return "another tag run into a field (L~ must be last)";
  return "";
}

EntryVerdict judge_entry(const WpEntry& e) {
  EntryVerdict v;
  v.call_too_long = e.C.size() > 9;
  v.call_second_tag = holds_second_tag(e.C);
  v.call_no_digit = !has_digit(e.C);
  v.q_second_tag = holds_second_tag(e.Q);
  // The tag and the first six characters of the board's callsign.
  v.q_no_digit = !has_digit(std::string_view(e.Q).substr(0, 8));
  for (const std::string* field : {&e.O, &e.E, &e.N, &e.Z, &e.L})
    if (holds_second_tag(*field)) v.field_second_tag = true;
  return v;
}

EntryVerdict split_entry_line(std::string_view line, WpEntry& e) {
  e.clear();
  const std::string_view x = line;
  TagPlaces tags(x);
  std::size_t at = tags.of('C', 0);
  if (at != std::string_view::npos) set_field(e.C, up_to_blank(x, at));
  at = tags.of('Q', kFirstTagColumn);
  if (at != std::string_view::npos) set_field(e.Q, up_to_blank(x, at));
  for (auto [field, letter] : {std::pair{&e.O, 'O'}, {&e.E, 'E'}, {&e.N, 'N'}, {&e.Z, 'Z'}})
    word_field(x, tags.of(letter, kFirstTagColumn), *field);

  // The L~ field runs to the end of the line as read, blanks and all.
  at = tags.of('L', kFirstTagColumn);
  if (at != std::string_view::npos) {
    std::string_view value = x.substr(at);
    trim_controls(value);
    set_field(e.L, value);
  }
  return judge_entry(e);
}

namespace {

// The verdict on p.entry shown and kept, as validate_entry does.
void take_verdict(Program& p, const EntryVerdict& v) {
  Screen& s = p.screen();
  if (v.call_no_digit) {
    s.write("Rejected ");
    s.write_line(" Bad callsign");
  }
  if (v.q_no_digit) {
    s.write("Rejected ");
    s.write_line(" Bad QTH");
  }
  p.ENTRY_REJECTED = v.rejected() ? 1 : 0;
}

}  // namespace

void validate_entry(Program& p, std::string& line) {
  IgnoringErrors ignoring(p);
  EntryVerdict v = split_entry_line(line, p.entry);
  line += ' ';
  take_verdict(p, v);
}

void validate_fields(Program& p) {
  IgnoringErrors ignoring(p);
  take_verdict(p, judge_entry(p.entry));
}

}  // namespace plovan
