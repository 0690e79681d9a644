#include "entry/validate.h"

#include <string_view>

#include "platform/text.h"
#include "shell/program.h"

namespace plovan {

namespace {

// A tag other than C~ at positions 1 to 3 of a line is no tag: the line
// must start with its callsign.
constexpr std::size_t kFirstTagColumn = 3;  // 0-based: position 4

// A "~" in a field's value: a separating blank is missing before another
// tag, or another field follows the L~ field on the line.
bool holds_tag(std::string_view value) { return value.find('~') != std::string_view::npos; }

// Where each tag letter's tag ("C~", "Q~" ...) first occurs in a line: one
// pass over its "~"s instead of a search of the line for each tag.
struct TagPlaces {
  std::size_t at[kTags];

  explicit TagPlaces(std::string_view line) {
    for (std::size_t& a : at) a = std::string_view::npos;
    std::size_t missing = kTags;
    for (std::size_t j = line.find('~', 1); j != std::string_view::npos && missing > 0;
         j = line.find('~', j + 1)) {
      std::size_t k = tag_rank(line[j - 1]);
      if (k != kTags && at[k] == std::string_view::npos) {
        at[k] = j - 1;
        --missing;
      }
    }
  }
  // Where the tag of |letter| first occurs, when it may count as a tag there.
  std::size_t of(char letter, std::size_t earliest) const {
    std::size_t first = at[tag_rank(letter)];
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

// An O~, E~, N~ or Z~ field: up to the first blank, trailing tabs and the
// like trimmed; empty without its tag.
std::string_view word_field(std::string_view x, std::size_t at) {
  if (at == std::string_view::npos) return {};
  std::string_view value = up_to_blank(x, at);
  trim_controls(value);
  return value;
}

// |field| becomes |tagged| and one blank, or empty for a field not there;
// assigned in place, so an entry read line after line keeps its fields'
// storage.
void set_field(std::string& field, std::string_view tagged) {
  if (tagged.empty()) return field.clear();
  field.assign(tagged);
  field += ' ';
}

// A stored field without its one trailing blank.
std::string_view unstored(const std::string& field) {
  std::string_view f = field;
  if (!f.empty() && f.back() == ' ') f.remove_suffix(1);
  return f;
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

EntryVerdict judge_values(const EntryValues& values) {
  const EntryValues& e = values;
  EntryVerdict v;
  v.call_too_long = e.C.size() > 6;
  v.call_second_tag = holds_tag(e.C);
  v.call_no_digit = !has_digit(e.C);
  v.q_second_tag = holds_tag(e.Q);
  // The first six characters of the board's callsign.
  v.q_no_digit = !has_digit(e.Q.substr(0, 6));
  // Each field by name, not through a list: every entry filed is judged.
  v.field_second_tag = holds_tag(e.O) || holds_tag(e.E) || holds_tag(e.N) || holds_tag(e.Z) || holds_tag(e.L);
  return v;
}

EntryVerdict judge_fields(const EntryFields& f) {
  return judge_values({value_of(f.C), value_of(f.Q), value_of(f.O), value_of(f.E), value_of(f.N),
                       value_of(f.Z), value_of(f.L)});
}

EntryVerdict judge_entry(const WpEntry& e) {
  return judge_fields({unstored(e.C), unstored(e.Q), unstored(e.O), unstored(e.E), unstored(e.N),
                       unstored(e.Z), unstored(e.L)});
}

EntryFields split_entry_fields(std::string_view line) {
  EntryFields f;
  const std::string_view x = line;
  TagPlaces tags(x);
  std::size_t at = tags.of('C', 0);
  if (at != std::string_view::npos) f.C = up_to_blank(x, at);
  at = tags.of('Q', kFirstTagColumn);
  if (at != std::string_view::npos) f.Q = up_to_blank(x, at);
  f.O = word_field(x, tags.of('O', kFirstTagColumn));
  f.E = word_field(x, tags.of('E', kFirstTagColumn));
  f.N = word_field(x, tags.of('N', kFirstTagColumn));
  f.Z = word_field(x, tags.of('Z', kFirstTagColumn));
  // The L~ field runs to the end of the line as read, blanks and all.
  at = tags.of('L', kFirstTagColumn);
  if (at != std::string_view::npos) {
    f.L = x.substr(at);
    trim_controls(f.L);
  }
  return f;
}

void store_fields(const EntryFields& f, WpEntry& e) {
  set_field(e.C, f.C);
  set_field(e.Q, f.Q);
  set_field(e.O, f.O);
  set_field(e.E, f.E);
  set_field(e.N, f.N);
  set_field(e.Z, f.Z);
  set_field(e.L, f.L);
}

EntryVerdict split_entry_line(std::string_view line, WpEntry& e) {
  EntryFields f = split_entry_fields(line);
  store_fields(f, e);
  return judge_fields(f);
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

void validate_values(Program& p, const EntryValues& v) {
  IgnoringErrors ignoring(p);
  take_verdict(p, judge_values(v));
}

}  // namespace plovan
